#pragma once
// Graphics backends. The world's render phase builds a frame and hands it to the attached
// backend. Without one, the null backend is attached: the graphics API name reads "Null" and no
// frame is built (the data model keeps working headless).
//
//   engine::Graphics::Attach(engine::render::Renderer::Create(context)); // a host with a GL context
//   engine::Graphics::ApiName();                                         // "OpenGLES3" or "Null"
#include "engine/graphics/DrawList.h"

#include <memory>

namespace engine::render {

class Backend {
public:
    virtual ~Backend() = default;
    /// The graphics API name in the engine's naming ("OpenGLES3", "Null").
    virtual const char* ApiName() const = 0;
    /// False when frames need not be built (the null backend).
    virtual bool WantsFrames() const { return true; }
    virtual void Render(const Frame& frame) = 0;
};

class NullBackend final : public Backend {
public:
    const char* ApiName() const override { return "Null"; }
    bool WantsFrames() const override { return false; }
    void Render(const Frame&) override { ++frames_; }
    uint64_t FramesRendered() const { return frames_; }

private:
    uint64_t frames_ = 0;
};

} // namespace engine::render

namespace engine {

class Graphics {
public:
    /// Attaches a backend (null: the null backend). The previous one is destroyed.
    static void Attach(std::unique_ptr<render::Backend> backend);
    static render::Backend& Current();
    static const char* ApiName() { return Current().ApiName(); }
    /// Builds the frame (when the backend wants one), renders it, and empties the 2D list.
    static void RenderFrame();
    /// The last frame built by RenderFrame().
    static const render::Frame& LastFrame();
};

} // namespace engine
