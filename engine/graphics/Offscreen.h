#pragma once
// Headless rendering for hosts, tests and benchmarks: an EGL context on Mesa's surfaceless
// platform drawing into a framebuffer object (no window, no pbuffer), frame read-back and PNG
// writing.
//
//   auto ctx = engine::HeadlessContext::Create(540, 960);   // null (logged) without EGL
//   auto renderer = engine::GpuRenderer::Create(*ctx);
//   engine::RgbaImage image;
//   engine::RenderToImage(*renderer, *ctx, frame, image);
//   engine::WritePng("shot.png", image);
//
// A headless host (--screenshot) attaches a HeadlessRenderer instead, so every world frame draws
// offscreen, and captures the last one:
//
//   auto* backend = engine::HeadlessRenderer::Attach(540, 960);  // null without EGL
//   ... World::Get().Tick(dt) ...
//   backend->Capture(image);
#include "engine/core/Math.h"
#include "engine/graphics/Backend.h"
#include "engine/graphics/GlContext.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GpuRenderer;

/// RGBA8 pixels; rows bottom-up, so At(x, y) takes screen coordinates (origin bottom left).
struct RgbaImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    Color At(int x, int y) const;
};

/// A surfaceless GLES 3 context with an RGBA8 + depth framebuffer.
class HeadlessContext : public GlContext {
public:
    /// A context with a framebuffer of the given size; null (logged) without EGL or GLES 3.
    static std::unique_ptr<HeadlessContext> Create(int width, int height);

    /// Resizes the framebuffer.
    virtual bool Resize(int width, int height) = 0;
    /// Reads the framebuffer into `out`.
    virtual bool ReadPixels(RgbaImage& out) = 0;
};

/// A backend that draws every frame into its own headless context (resized to the frame size).
class HeadlessRenderer final : public GraphicsBackend {
public:
    static std::unique_ptr<HeadlessRenderer> Create(int width, int height);
    /// Creates one and attaches it to Graphics; returns it (owned by Graphics) or null.
    static HeadlessRenderer* Attach(int width, int height);
    ~HeadlessRenderer() override;

    const char* ApiName() const override { return "OpenGLES3"; }
    void Render(const graphics::internal::Frame& frame) override;
    /// Reads the last drawn frame.
    bool Capture(RgbaImage& out) { return ctx_->ReadPixels(out); }

private:
    HeadlessRenderer() = default;
    std::unique_ptr<HeadlessContext> ctx_;
    std::unique_ptr<GpuRenderer> renderer_;
};

/// Draws `frame` with `renderer` into `ctx` and reads it back.
bool RenderToImage(GpuRenderer& renderer, HeadlessContext& ctx, const graphics::internal::Frame& frame, RgbaImage& out);
/// Writes `image` as a PNG (top row first, as image files expect). False (logged) on failure.
bool WritePng(const std::string& path, const RgbaImage& image);

} // namespace engine
