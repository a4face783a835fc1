/*
 * Keeps an image in one byte vector whose length follows from width, height and format, and
 * converts between those bytes and float colours. Resize, Fill and LoadImageFile finish by raising
 * the version, while SetPixel leaves that to its caller, so a batch of single writes needs one
 * Apply() at its end. Pixel access outside the image is ignored on write and reads as clear.
 */
#include "engine/graphics/Texture.h"

#include "engine/core/Log.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Clamps first, then rounds to nearest: 0.5 becomes 127.5 and is stored as 128, 1.7 is stored as
// 255.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
} // namespace

Texture::Texture(int width, int height, TextureFormat format) { Resize(width, height, format); }

void Texture::Resize(int width, int height, TextureFormat format) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    format_ = format;
    // Needs the new format_ already set, because BytesPerPixel() reads it. Old pixels are not
    // kept: every byte becomes 0.
    pixels_.assign(static_cast<size_t>(width_) * height_ * BytesPerPixel(), 0);
    Apply();
}

void Texture::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    size_t i = (static_cast<size_t>(y) * width_ + x) * BytesPerPixel();
    if (format_ == TextureFormat::Alpha8) {
        pixels_[i] = ToByte(c.a);
        return;
    }
    pixels_[i] = ToByte(c.r);
    pixels_[i + 1] = ToByte(c.g);
    pixels_[i + 2] = ToByte(c.b);
    pixels_[i + 3] = ToByte(c.a);
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
    size_t i = (static_cast<size_t>(y) * width_ + x) * BytesPerPixel();
    if (format_ == TextureFormat::Alpha8) return {1, 1, 1, pixels_[i] / 255.0f};
    return {pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f, pixels_[i + 3] / 255.0f};
}

void Texture::Fill(const Color& c) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) SetPixel(x, y, c);
    Apply();
}

std::shared_ptr<Texture> Texture::White() {
    // Immutable and identity-free in practice, so it is fine for it to outlive test resets.
    static std::shared_ptr<Texture> white = [] {
        auto t = std::make_shared<Texture>(1, 1);
        t->SetName("White");
        t->Fill(Color::White());
        return t;
    }();
    return white;
}

std::shared_ptr<Texture> Texture::LoadImageFile(const std::string& path) {
    int w = 0, h = 0, n = 0;
    stbi_set_flip_vertically_on_load(1); // our rows go bottom-up
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        Log::Error("Texture '{}': cannot read image ({})", path, stbi_failure_reason() ? stbi_failure_reason() : "?");
        return nullptr;
    }
    auto t = std::make_shared<Texture>(w, h);
    // The 4 passed to stbi_load forces four channels whatever the file holds, which matches the
    // RGBA8 default of the texture made here.
    std::copy(data, data + static_cast<size_t>(w) * h * 4, t->Pixels().begin());
    stbi_image_free(data);
    t->SetPath(path);
    t->Apply();
    return t;
}

} // namespace engine
