#pragma once
// Texture: an image asset kept on the CPU (RGBA8, or Alpha8 for font atlases) and uploaded by the
// renderer when its version changes. Pixel rows go from the bottom up (row 0 is the bottom).
#include "engine/core/Asset.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class TextureFormat { RGBA8, Alpha8 };
enum class TextureFilter { Linear, Point };

class Texture : public Asset {
public:
    Texture() = default;
    Texture(int width, int height, TextureFormat format = TextureFormat::RGBA8);

    int Width() const { return width_; }
    int Height() const { return height_; }
    TextureFormat Format() const { return format_; }
    int BytesPerPixel() const { return format_ == TextureFormat::RGBA8 ? 4 : 1; }
    TextureFilter filter = TextureFilter::Linear;

    /// Raw pixels, rows bottom-up; call Apply() after writing.
    std::vector<uint8_t>& Pixels() { return pixels_; }
    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    void Resize(int width, int height, TextureFormat format);
    void SetPixel(int x, int y, const Color& c);
    Color GetPixel(int x, int y) const;
    void Fill(const Color& c);
    /// Marks the pixels for the GPU.
    void Apply() { ++version_; }
    uint64_t Version() const { return version_; }

    /// A 1x1 opaque white texture shared by untextured draws.
    static std::shared_ptr<Texture> White();
    /// Loads a PNG/JPEG file; a missing or bad file is a logged error and null.
    static std::shared_ptr<Texture> LoadImageFile(const std::string& path);

private:
    int width_ = 0, height_ = 0;
    TextureFormat format_ = TextureFormat::RGBA8;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 1;
};

} // namespace engine
