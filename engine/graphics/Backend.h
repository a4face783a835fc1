#pragma once
// Graphics backends. The world's render phase builds a frame and hands it to the attached
// backend. Without one, the null backend is attached: the graphics API name reads "Null" and no
// frame is built (the data model keeps working headless).
//
//   engine::Graphics::Attach(engine::GpuRenderer::Create(context)); // a host with a GL context
//   engine::Graphics::ApiName();                                    // "OpenGLES3" or "Null"
//
// The frame a backend draws is the graphics module's own draw list (internal/DrawList.h).
#include <memory>

namespace engine {
namespace graphics::internal {
struct Frame;
} // namespace graphics::internal

class GraphicsBackend {
public:
    virtual ~GraphicsBackend() = default;
    /// The graphics API name in the engine's naming ("OpenGLES3", "Null").
    virtual const char* ApiName() const = 0;
    /// False when frames need not be built (the null backend).
    virtual bool WantsFrames() const { return true; }
    virtual void Render(const graphics::internal::Frame& frame) = 0;
};

class Graphics {
public:
    /// Attaches a backend (null: the null backend). The previous one is destroyed.
    static void Attach(std::unique_ptr<GraphicsBackend> backend);
    static GraphicsBackend& Current();
    static const char* ApiName() { return Current().ApiName(); }
    /// Builds the frame (when the backend wants one), renders it, and empties the 2D list.
    static void RenderFrame();
    /// The last frame built by RenderFrame().
    static const graphics::internal::Frame& LastFrame();
};

} // namespace engine
