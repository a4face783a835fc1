#pragma once
// What stands behind the public factories GpuRenderer::Create and HeadlessContext::Create: the
// OpenGL ES 3 renderer and the surfaceless EGL context.
#include "engine/graphics/GpuRenderer.h"
#include "engine/graphics/Offscreen.h"

#include <memory>

namespace engine::graphics::internal {

/// The GLES renderer drawing into `context`; null (logged) when GL setup fails.
std::unique_ptr<GpuRenderer> CreateGlesRenderer(GlContext& context);
/// A surfaceless EGL context with its framebuffer; null (logged) when EGL or GLES 3 is missing.
std::unique_ptr<HeadlessContext> CreateEglContext(int width, int height);

} // namespace engine::graphics::internal
