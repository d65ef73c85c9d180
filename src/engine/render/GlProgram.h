#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace Engine {

// A GL program built from a vertex and a fragment shader's source (each with
// its own #version line) in the current context. When either does not
// compile, or the two do not link, it throws the system's error naming
// `name` and quoting the driver's log ("The <name> shader did not compile:
// ..."), and leaves nothing behind. With a GlProgramCache folder set, a
// program built before from the same sources on the same driver is loaded
// from there instead.
std::uint32_t BuildGlProgram(const std::string& vertex, const std::string& fragment,
                             const std::string& name);

// Linked programs kept between runs as the driver's own binaries, one file
// per program. Loading one skips the shader compiler: its time, and the
// memory a driver's compiler keeps for the rest of the run once it has run
// (several megabytes on Mesa). A file the driver refuses (another driver,
// a broken file) is built again from source and written anew; a folder that
// cannot be written only costs the time. GL calls stay on the thread of the
// context, so this is for that thread too.
class GlProgramCache {
public:
    // Where programs are kept; empty (the start) keeps none.
    static void SetFolder(std::filesystem::path folder);
    static const std::filesystem::path& Folder();
    // Programs loaded from the folder in this process.
    static int Loaded();
};

}  // namespace Engine
