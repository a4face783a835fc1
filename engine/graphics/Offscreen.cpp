// Image read-back, PNG writing and the headless renderer.
#include "engine/graphics/Offscreen.h"

#include "engine/core/Log.h"
#include "engine/graphics/GpuRenderer.h"
#include "engine/graphics/internal/DrawList.h"
#include "engine/graphics/internal/Gl.h"
#include "engine/graphics/internal/GlesBackend.h"

#include <stb_image_write.h>

namespace engine {

Color RgbaImage::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color::Clear();
    size_t i = (static_cast<size_t>(y) * width + x) * 4;
    return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

std::unique_ptr<HeadlessContext> HeadlessContext::Create(int width, int height) {
    return graphics::internal::CreateEglContext(width, height);
}

bool RenderToImage(GpuRenderer& renderer, HeadlessContext& ctx, const graphics::internal::Frame& frame,
                   RgbaImage& out) {
    renderer.Render(frame);
    return ctx.ReadPixels(out);
}

bool WritePng(const std::string& path, const RgbaImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) {
        Log::Error("PNG '{}': the image is empty", path);
        return false;
    }
    // Our rows go bottom-up; PNG rows go top-down: start at the last row with a negative stride.
    const int stride = image.width * 4;
    const uint8_t* last = image.rgba.data() + static_cast<size_t>(image.height - 1) * stride;
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, last, -stride)) {
        Log::Error("PNG '{}': cannot write the file", path);
        return false;
    }
    return true;
}

std::unique_ptr<HeadlessRenderer> HeadlessRenderer::Create(int width, int height) {
    std::unique_ptr<HeadlessRenderer> r(new HeadlessRenderer());
    r->ctx_ = HeadlessContext::Create(width, height);
    if (!r->ctx_) return nullptr;
    r->renderer_ = GpuRenderer::Create(*r->ctx_);
    if (!r->renderer_) return nullptr;
    return r;
}

HeadlessRenderer* HeadlessRenderer::Attach(int width, int height) {
    auto r = Create(width, height);
    HeadlessRenderer* raw = r.get();
    if (r) Graphics::Attach(std::move(r));
    return raw;
}

HeadlessRenderer::~HeadlessRenderer() {
    // GL objects of the renderer go while its context is still alive.
    if (ctx_) ctx_->MakeCurrent();
    renderer_.reset();
}

void HeadlessRenderer::Render(const graphics::internal::Frame& frame) {
    if (frame.width > 0 && frame.height > 0 && (frame.width != ctx_->Width() || frame.height != ctx_->Height()))
        ctx_->Resize(frame.width, frame.height);
    renderer_->Render(frame);
    // The end of a frame, as a window's buffer swap would be: waiting for it lets the driver retire
    // the frame's commands and the buffer copies they hold. Without it the software rasteriser kept
    // every frame queued (2.4 GB after 40,000 frames); a flush alone still let hundreds of MB pile up.
    glFinish();
}

} // namespace engine
