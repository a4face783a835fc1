/*
 * Builds the quads for a picture in one of three ways: a single stretched quad, nine slices that
 * keep the border apart from the middle, or repeated tiles. The choice is made at each mesh fill
 * from the type and the sprite, and without a sprite it is a plain quad in the graphic's colour.
 * Changing the sprite marks mesh and material, since the texture may differ; changing the type
 * marks the mesh alone.
 */
#include "engine/ui/Image.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/graphics/Sprite.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

ENGINE_REGISTER_COMPONENT(engine::Image, "Image")

namespace engine {

namespace {

// Past this many tiles a side the tiles grow instead, so a huge rectangle stays cheap and covered.
constexpr int kMaxTiles = 64;

// Drops quads with no area, such as the slices of a side whose border is zero.
void AddQuadIfVisible(UiMesh& mesh, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, const Color& color) {
    if (max.x <= min.x || max.y <= min.y) return;
    mesh.AddQuad(min, max, uvMin, uvMax, color);
}

} // namespace

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
    if (sprite == sprite_) return;
    sprite_ = std::move(sprite);
    SetAllDirty();
}

void Image::SetType(ImageType type) {
    if (type == type_) return;
    type_ = type;
    SetVerticesDirty();
}

const Texture* Image::MainTexture() const { return sprite_ ? sprite_->GetTexture().get() : nullptr; }

void Image::OnPopulateMesh(UiMesh& mesh) {
    auto* rt = GetRectTransform();
    if (!rt) return;
    Rect r = rt->GetRect();
    Vec4 uv = sprite_ ? sprite_->UVRect() : Vec4(0, 0, 1, 1);
    // A sliced sprite without a border has nothing to keep apart, so it takes the single quad
    // below.
    if (sprite_ && type_ == ImageType::Sliced && sprite_->Border() != Vec4(0)) {
        AddSliced(mesh, r.Min(), r.Max(), uv);
    } else if (sprite_ && type_ == ImageType::Tiled) {
        AddTiled(mesh, r.Min(), r.Max(), uv);
    } else {
        mesh.AddQuad(r.Min(), r.Max(), {uv.x, uv.y}, {uv.z, uv.w}, color_);
    }
}

void Image::AddSliced(UiMesh& mesh, Vec2 min, Vec2 max, Vec4 uv) const {
    const Vec4 b = sprite_->Border(); // left, bottom, right, top (pixels = canvas units)
    const auto& tex = sprite_->GetTexture();
    const float tw = tex && tex->Width() > 0 ? static_cast<float>(tex->Width()) : 1.0f;
    const float th = tex && tex->Height() > 0 ? static_cast<float>(tex->Height()) : 1.0f;
    const Vec2 size = max - min;
    // Positions use the fitted border while texture coordinates keep the full one, so where the
    // two differ the whole border art is still shown, scaled.
    const Vec4 fit = FitSliceBorder(b, size);
    const float bl = fit.x, bb = fit.y, br = fit.z, bt = fit.w;
    const float xs[4] = {min.x, min.x + bl, max.x - br, max.x};
    const float ys[4] = {min.y, min.y + bb, max.y - bt, max.y};
    // Border pixels become texture fractions: a border of 16 on a 64 pixel texture with uv 0 to 1
    // gives 0, 0.25, 0.75, 1.
    const float us[4] = {uv.x, uv.x + b.x / tw, uv.z - b.z / tw, uv.z};
    const float vs[4] = {uv.y, uv.y + b.y / th, uv.w - b.w / th, uv.w};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            AddQuadIfVisible(mesh, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]},
                             color_);
}

void Image::AddTiled(UiMesh& mesh, Vec2 min, Vec2 max, Vec4 uv) const {
    const Vec2 size = max - min;
    Vec2 tile(sprite_->Rect().z, sprite_->Rect().w);
    // Also guards the divisions by tile below.
    if (tile.x <= 0 || tile.y <= 0 || size.x <= 0 || size.y <= 0) return;
    // Grows each axis on its own: a width of 12800 with 100 unit tiles would need 128, so tiles
    // become 200 wide and 64 cover it.
    tile = glm::max(tile, size / static_cast<float>(kMaxTiles));
    // The small offset keeps rounding error from adding a sliver of a tile: 3.00001 counts as 3,
    // while 2.5 still gives 3.
    const int nx = std::min(static_cast<int>(std::ceil(size.x / tile.x - 1e-4f)), kMaxTiles);
    const int ny = std::min(static_cast<int>(std::ceil(size.y / tile.y - 1e-4f)), kMaxTiles);
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            Vec2 a(min.x + i * tile.x, min.y + j * tile.y);
            Vec2 c(std::min(a.x + tile.x, max.x), std::min(a.y + tile.y, max.y));
            // Share of the tile that fits. At width 250 with 100 unit tiles the third is 50 wide,
            // so f.x is 0.5 and the picture is cut in half, not squeezed.
            Vec2 f = (c - a) / tile;
            AddQuadIfVisible(mesh, a, c, {uv.x, uv.y}, {uv.x + (uv.z - uv.x) * f.x, uv.y + (uv.w - uv.y) * f.y},
                             color_);
        }
}

void Image::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    v("sprite", sprite_);
    v("type", type_);
    // The visitor is handed the members themselves and may change them without the setters, so
    // everything is marked for a rebuild.
    SetAllDirty();
}

} // namespace engine
