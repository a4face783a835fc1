/*
 * Forwards renderer creation to the OpenGL ES backend, whose internal header stays out of
 * GpuRenderer.h.
 */
#include "engine/graphics/GpuRenderer.h"

#include "engine/graphics/internal/GlesBackend.h"

namespace engine {

std::unique_ptr<GpuRenderer> GpuRenderer::Create(GlContext& context) {
    return graphics::internal::CreateGlesRenderer(context);
}

} // namespace engine
