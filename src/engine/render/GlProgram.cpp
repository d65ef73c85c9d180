#include "engine/render/GlProgram.h"

#include "engine/render/Gl.h"
#include "foundation/errors/Exceptions.h"

namespace Engine {

namespace {

GLuint Compile(GLenum type, const std::string& source, const std::string& name) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw Tarn::Shared::Exception("The " + name + " shader did not compile: " + log);
    }
    return shader;
}

}  // namespace

std::uint32_t BuildGlProgram(const std::string& vertex, const std::string& fragment,
                             const std::string& name) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, name);
    GLuint fs = 0;
    try {
        fs = Compile(GL_FRAGMENT_SHADER, fragment, name);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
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

}  // namespace Engine
