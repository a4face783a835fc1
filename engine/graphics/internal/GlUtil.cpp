/*
 * Turns shader source into a linked GL program and reports GL errors through the log. Failure is
 * passed on as 0, which GL never uses for a valid shader or program, and shader objects that are
 * no longer needed are released on every path through BuildProgram.
 */
#include "engine/core/Log.h"
#include "engine/graphics/internal/Gl.h"

#include <vector>

namespace engine::graphics::internal {
namespace {
/// The driver's message about a shader or a program.
std::string InfoLog(GLuint object, void (*getiv)(GLuint, GLenum, GLint*),
                    void (*getLog)(GLuint, GLsizei, GLsizei*, GLchar*)) {
    GLint len = 0;
    getiv(object, GL_INFO_LOG_LENGTH, &len);
    // At least one zeroed char, so an empty log still reads as a terminated string.
    std::vector<char> log(std::max(len, 1));
    getLog(object, len, nullptr, log.data());
    return log.data();
}

GLuint Compile(const char* name, GLenum type, const std::string& src) {
    GLuint s = glCreateShader(type);
    const char* text = src.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        Log::Error("Shader '{}' ({}) does not compile: {}", name, type == GL_VERTEX_SHADER ? "vertex" : "fragment",
                   InfoLog(s, glGetShaderiv, glGetShaderInfoLog));
        glDeleteShader(s);
        return 0;
    }
    return s;
}
} // namespace

GLuint BuildProgram(const char* name, const std::string& vertex, const std::string& fragment) {
    GLuint vs = Compile(name, GL_VERTEX_SHADER, vertex);
    // Compiled even if the vertex shader failed, so one run logs the errors of both.
    GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragment);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // An attached shader is only marked here; GL frees it together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        Log::Error("Shader '{}' does not link: {}", name, InfoLog(p, glGetProgramiv, glGetProgramInfoLog));
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

bool CheckGlError(const char* where) {
    GLenum e = glGetError();
    if (e == GL_NO_ERROR) return true;
    Log::Error("GL error 0x{:x} in {}", static_cast<unsigned>(e), where);
    // GL can hold several error flags and returns one per call; any left over would be blamed on
    // the next caller.
    while (glGetError() != GL_NO_ERROR) {
    }
    return false;
}

} // namespace engine::graphics::internal
