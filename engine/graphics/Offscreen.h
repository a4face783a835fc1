#pragma once
// Headless rendering: an EGL context on Mesa's surfaceless platform drawing into a framebuffer
// object (no window, no pbuffer), frame read-back and PNG writing.
//
//   auto ctx = engine::render::HeadlessContext::Create(540, 960);   // null (logged) without EGL
//   auto renderer = engine::render::Renderer::Create(*ctx);
//   engine::render::Image image;
//   engine::render::RenderToImage(*renderer, *ctx, frame, image);   // or RenderWorldOffscreen
//   engine::render::WritePng("shot.png", image);
//
// A headless host (--screenshot) attaches a HeadlessRenderer instead, so every world frame draws
// offscreen, and captures the last one:
//
//   auto* backend = engine::render::HeadlessRenderer::Attach(540, 960);  // null without EGL
//   ... World::Get().Tick(dt) ...
//   backend->Capture(image);
#include "engine/core/Math.h"
#include "engine/graphics/Backend.h"
#include "engine/graphics/DrawList.h"
#include "engine/graphics/GlContext.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::render {

class Renderer;

/// RGBA8 pixels; rows bottom-up, so At(x, y) takes screen coordinates (origin bottom left).
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    Color At(int x, int y) const;
};

class HeadlessContext final : public GlContext {
public:
    /// A surfaceless GLES 3 context with an RGBA8 + depth framebuffer of the given size.
    static std::unique_ptr<HeadlessContext> Create(int width, int height);
    ~HeadlessContext() override;

    bool MakeCurrent() override;
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    unsigned TargetFramebuffer() const override { return fbo_; }
    /// Resizes the framebuffer.
    bool Resize(int width, int height);
    /// Reads the framebuffer into `out`.
    bool ReadPixels(Image& out);

private:
    HeadlessContext() = default;
    void* display_ = nullptr;
    void* context_ = nullptr;
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

/// A backend that draws every frame into its own headless context (resized to the frame size).
class HeadlessRenderer final : public Backend {
public:
    static std::unique_ptr<HeadlessRenderer> Create(int width, int height);
    /// Creates one and attaches it to Graphics; returns it (owned by Graphics) or null.
    static HeadlessRenderer* Attach(int width, int height);
    ~HeadlessRenderer() override;

    const char* ApiName() const override { return "OpenGLES3"; }
    void Render(const Frame& frame) override;
    /// Reads the last drawn frame.
    bool Capture(Image& out) { return ctx_->ReadPixels(out); }
    HeadlessContext& Context() { return *ctx_; }
    Renderer& GpuRenderer() { return *renderer_; }

private:
    HeadlessRenderer() = default;
    std::unique_ptr<HeadlessContext> ctx_;
    std::unique_ptr<Renderer> renderer_;
};

/// Draws `frame` with `renderer` into `ctx` and reads it back.
bool RenderToImage(Renderer& renderer, HeadlessContext& ctx, const Frame& frame, Image& out);
/// Renders the current world (at the screen size, with the 2D list submitted so far this frame)
/// offscreen: a process-wide headless context and renderer are made on first use. False (logged)
/// when EGL or GL is not available.
bool RenderWorldOffscreen(Image& out);
/// Writes `image` as a PNG (top row first, as image files expect). False (logged) on failure.
bool WritePng(const std::string& path, const Image& image);

} // namespace engine::render
