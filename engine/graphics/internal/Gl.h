#pragma once
// GL headers for the renderer's own sources only; public headers never include this.
#include <GLES3/gl3.h>

#include <cstddef>
#include <string>

namespace engine::graphics::internal {

/// Compiles and links a program; logs the driver's message and returns 0 on failure.
GLuint BuildProgram(const char* name, const std::string& vertex, const std::string& fragment);
/// A byte offset into the bound buffer, in the pointer form GL's attribute calls take.
inline const void* BufferOffset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes); // NOLINT(performance-no-int-to-ptr): how GL takes offsets
}
/// Logs any pending GL error with `where`; true when there was none.
bool CheckGlError(const char* where);

} // namespace engine::graphics::internal
