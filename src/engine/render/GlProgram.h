#pragma once

#include <cstdint>
#include <string>

namespace Engine {

// A GL program built from a vertex and a fragment shader's source (each with
// its own #version line) in the current context. When either does not
// compile, or the two do not link, it throws the system's error naming
// `name` and quoting the driver's log ("The <name> shader did not compile:
// ..."), and leaves nothing behind.
std::uint32_t BuildGlProgram(const std::string& vertex, const std::string& fragment,
                             const std::string& name);

}  // namespace Engine
