#pragma once
// The OpenGL ES 3.0 renderer: draws frames of the draw list into a GlContext.
//
//   auto renderer = engine::GpuRenderer::Create(context);  // null (logged) when GL fails
//   engine::Graphics::Attach(std::move(renderer));         // the world's frames now draw
//
// What it draws: static and skinned meshes (skinning on the GPU, bone matrices from a texture),
// one draw per submesh with its material colours, texture and the renderer's property block;
// additional vertex streams replace vertex colours and channel 2. The character colour contract:
// base colour = vertex colour × material base colour × texture, specular colour = channel 2
// (r, g, b; a sharpens the highlight), or the material's _SpecColor when a mesh has no channel 2.
// Lighting: one directional light (wrapped diffuse), ambient, specular, a soft rim, and distance
// fog toward each camera's far clip plane. Shader names: "Lit" and "Character" (lit), "Unlit".
// Contact shadows under skinned characters; sprites (simple, sliced, tiled); particles as
// camera-facing billboards (soft discs without a material texture); overlay cameras over their
// base; the 2D list on top. Faces are drawn from both sides.
#include "engine/graphics/Backend.h"
#include "engine/graphics/GlContext.h"

#include <memory>

namespace engine {

struct RenderStats {
    int drawCalls = 0;
    int views = 0;
    int triangles = 0;
};

class GpuRenderer : public GraphicsBackend {
public:
    /// A renderer drawing into `context`, which must outlive it. Null when GL setup fails.
    static std::unique_ptr<GpuRenderer> Create(GlContext& context);

    const char* ApiName() const override { return "OpenGLES3"; }
    /// Counters of the last Render().
    virtual const RenderStats& Stats() const = 0;
};

} // namespace engine
