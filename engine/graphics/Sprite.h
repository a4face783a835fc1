#pragma once
// Sprite: a rectangle of a texture with a pivot, a pixels-per-unit scale and a nine-slice border.
#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/graphics/Texture.h"

#include <memory>

namespace engine {

class Sprite : public Asset {
public:
    /// A sprite over `rect` (pixels, x, y, width, height; y from the bottom) of `texture` (null: a
    /// plain white sprite). `pivot` is normalized in the rect; `border` is left, bottom, right, top
    /// in pixels, for sliced drawing.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Vec4 rect, Vec2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100.0f, Vec4 border = Vec4(0));

    const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
    const Vec4& Rect() const { return rect_; }
    const Vec2& Pivot() const { return pivot_; }
    float PixelsPerUnit() const { return pixelsPerUnit_; }
    const Vec4& Border() const { return border_; }
    /// Size in world units at scale 1.
    Vec2 Size() const { return Vec2(rect_.z, rect_.w) / pixelsPerUnit_; }
    /// Texture coordinates of the rect (min u, min v, max u, max v).
    Vec4 UVRect() const;

private:
    std::shared_ptr<Texture> texture_;
    Vec4 rect_{0, 0, 1, 1};
    Vec2 pivot_{0.5f, 0.5f};
    float pixelsPerUnit_ = 100.0f;
    Vec4 border_{0};
};

/// A nine-slice border (left, bottom, right, top) fitted into a rect of `size`, both in the same
/// units: borders that do not fit shrink together, keeping their proportion.
inline Vec4 FitSliceBorder(Vec4 b, Vec2 size) {
    if (b.x + b.z > size.x && b.x + b.z > 0) {
        const float k = size.x / (b.x + b.z);
        b.x *= k;
        b.z *= k;
    }
    if (b.y + b.w > size.y && b.y + b.w > 0) {
        const float k = size.y / (b.y + b.w);
        b.y *= k;
        b.w *= k;
    }
    return b;
}

} // namespace engine
