/*
 * Builds a linked GL program from two shader sources, reusing a binary from disk where it can.
 * BuildGlProgram derives a key from the driver's strings and the sources, tries LoadKept, and on a
 * miss goes through CompileAndLink and then Keep, which writes the file a later run can find.
 * Without a folder, or on a driver with no binary formats, it compiles straight away and touches
 * no file. The folder and the count of loaded programs are shared by the whole process, so the
 * folder has to be set before a build to matter for it.
 */
#include "engine/render/GlProgram.h"

#include "engine/render/ReplaceFile.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/render/Gl.h"
#include "foundation/errors/Exceptions.h"
#include "foundation/logging/PlatformLog.h"

namespace Engine {

namespace {

std::filesystem::path& CacheFolder() {
    static std::filesystem::path folder;
    return folder;
}

int& LoadedCount() {
    static int loaded = 0;
    return loaded;
}

GLuint Compile(GLenum type, const std::string& source, const std::string& name) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The log is read before the shader is deleted, as it goes with it. The zeroed buffer
        // stays an empty string if the driver writes nothing, and a log over 2047 characters is
        // cut.
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw Tarn::Shared::Exception("The " + name + " shader did not compile: " + log);
    }
    return shader;
}

// A kept program's file: a tag, the key it was kept under (which also names
// the file), the driver's binary format and the binary.
constexpr std::array<char, 8> kTag{'C', 'S', 'G', 'L', 'P', 'R', 'G', '1'};
// Written and read as raw memory: 8 + 8 + 4 + 4 = 24 bytes with no padding between. Only Tag tells
// one layout from another, so it must change when the fields do.
struct FileHead {
    std::array<char, 8> Tag;
    std::uint64_t Key;
    std::uint32_t Format;
    std::uint32_t Length;
};

void Mix(std::uint64_t& hash, const char* text) {
    // FNV-1a over the text and its closing zero, so "ab"+"c" is not "a"+"bc".
    const std::size_t n = text != nullptr ? std::strlen(text) + 1 : 0;
    for (std::size_t i = 0; i < n; ++i) {
        hash ^= static_cast<unsigned char>(text[i]);
        hash *= 1099511628211ull;
    }
}

const char* GlText(GLenum what) {
    return reinterpret_cast<const char*>(glGetString(what));
}

// The program's key: its sources and the driver that builds them.
std::uint64_t KeyOf(const std::string& vertex, const std::string& fragment) {
    std::uint64_t hash = 14695981039346656037ull;
    // The driver's strings are part of the key, so when an update changes them the program gets
    // another file name and the old binary is not tried.
    for (GLenum what : {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_SHADING_LANGUAGE_VERSION})
        Mix(hash, GlText(what));
    Mix(hash, vertex.c_str());
    Mix(hash, fragment.c_str());
    return hash;
}

// Whether the current context hands out program binaries at all.
bool DriverKeepsBinaries() {
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    while (glGetError() != GL_NO_ERROR) {
        // A driver without program binaries does not know the query.
    }
    return formats > 0;
}

std::filesystem::path FileFor(std::uint64_t key) {
    char name[32];
    // Sixteen hex digits padded with zeros: key 255 gives 00000000000000ff.bin, 20 characters.
    std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(key));
    return CacheFolder() / name;
}

// The program kept under `key`; none when there is no file or the driver
// refuses it (a warning says so for a file that is there).
std::optional<GLuint> LoadKept(std::uint64_t key, const std::string& name) {
    const std::filesystem::path file = FileFor(key);
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    FileHead head{};
    if (bytes.size() >= sizeof head)
        std::memcpy(&head, bytes.data(), sizeof head);
    // A file shorter than the head leaves it zeroed, so the tag test fails first and the
    // subtraction after it never wraps below zero. Comparing the key also turns away a file
    // renamed to another key's name.
    if (head.Tag == kTag && head.Key == key && bytes.size() - sizeof head == head.Length) {
        const GLuint program = glCreateProgram();
        glProgramBinary(program, head.Format, bytes.data() + sizeof head,
                        static_cast<GLsizei>(head.Length));
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        while (glGetError() != GL_NO_ERROR) {
            // A refused format is an error of the call; the link status says it all.
        }
        if (ok) {
            ++LoadedCount();
            return program;
        }
        glDeleteProgram(program);
    }
    Tarn::Shared::PlatformLog::Warning("The kept " + name + " GL program in " + file.string() +
                                       " was refused; it is built again");
    return std::nullopt;
}

// Writes the linked `program` under `key` (whole or not at all).
void Keep(GLuint program, std::uint64_t key, const std::string& name) {
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0)
        return;
    std::vector<char> binary(static_cast<std::size_t>(length));
    GLenum format = 0;
    GLsizei written = 0;
    glGetProgramBinary(program, length, &written, &format, binary.data());
    if (written <= 0)
        return;
    const FileHead head{kTag, key, format, static_cast<std::uint32_t>(written)};
    const std::string_view binaryText(binary.data(), static_cast<std::size_t>(written));
    const std::string failed = ReplaceFile(
        FileFor(key),
        {std::string_view(reinterpret_cast<const char*>(&head), sizeof head), binaryText});
    // ReplaceFile gives back an empty string on success. A failure is only logged, as the linked
    // program is usable without its file.
    if (!failed.empty())
        Tarn::Shared::PlatformLog::Warning("Could not keep the " + name + " GL program in " +
                                           CacheFolder().string() + ": " + failed);
}

GLuint CompileAndLink(const std::string& vertex, const std::string& fragment,
                      const std::string& name, bool retrievable) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, name);
    GLuint fs = 0;
    // Compile deletes its own shader when it throws, but the vertex shader made before it is still
    // held here and would leak.
    try {
        fs = Compile(GL_FRAGMENT_SHADER, fragment, name);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    const GLuint program = glCreateProgram();
    // The hint counts only for links made after it, so it has to come before glLinkProgram.
    if (retrievable)
        glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting an attached shader only marks it; it goes away together with the program, so both
    // the error path and the caller have one object to delete.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        glDeleteProgram(program);
        throw Tarn::Shared::Exception("The " + name + " shaders did not link: " + log);
    }
    return program;
}

}  // namespace

std::uint32_t BuildGlProgram(const std::string& vertex, const std::string& fragment,
                             const std::string& name) {
    const bool kept = !CacheFolder().empty() && DriverKeepsBinaries();
    if (!kept)
        return CompileAndLink(vertex, fragment, name, false);
    const std::uint64_t key = KeyOf(vertex, fragment);
    if (auto program = LoadKept(key, name))
        return *program;
    const GLuint program = CompileAndLink(vertex, fragment, name, true);
    Keep(program, key, name);
    return program;
}

void GlProgramCache::SetFolder(std::filesystem::path folder) {
    CacheFolder() = std::move(folder);
}

const std::filesystem::path& GlProgramCache::Folder() {
    return CacheFolder();
}

int GlProgramCache::Loaded() {
    return LoadedCount();
}

}  // namespace Engine
