#pragma once
// GL headers for the renderer's own sources only; public headers never include this.
#include <GLES3/gl3.h>

#include <string>

namespace engine::render::gl {

/// Compiles and links a program; logs the driver's message and returns 0 on failure.
GLuint BuildProgram(const char* name, const std::string& vertex, const std::string& fragment);
/// Logs any pending GL error with `where`; true when there was none.
bool CheckError(const char* where);

} // namespace engine::render::gl
