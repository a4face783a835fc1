/*
 * Builds sprites with usable defaults, turns their pixel rectangles into texture coordinates, and
 * supplies the sprite renderer's drawn size and its named fields.
 */
#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/SpriteRenderer.h"

ENGINE_REGISTER_COMPONENT(engine::SpriteRenderer, "SpriteRenderer")

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Vec4 rect, Vec2 pivot, float pixelsPerUnit,
                                       Vec4 border) {
    auto s = std::make_shared<Sprite>();
    s->texture_ = texture ? std::move(texture) : Texture::White();
    s->rect_ = rect;
    s->pivot_ = pivot;
    // Zero, negative and NaN inputs fall back to 100, so the stored value is positive.
    s->pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    s->border_ = border;
    return s;
}

Vec4 Sprite::UVRect() const {
    float w = texture_ && texture_->Width() > 0 ? static_cast<float>(texture_->Width()) : 1.0f;
    float h = texture_ && texture_->Height() > 0 ? static_cast<float>(texture_->Height()) : 1.0f;
    // Gives the two opposite corners, not a corner and a size: rect (32, 16, 64, 32) on a 128x64
    // texture yields (0.25, 0.25, 0.75, 0.75).
    return {rect_.x / w, rect_.y / h, (rect_.x + rect_.z) / w, (rect_.y + rect_.w) / h};
}

Vec2 SpriteRenderer::DrawnSize() const {
    if (drawMode == SpriteDrawMode::Simple) return sprite ? sprite->Size() : Vec2(0);
    return size_;
}

void SpriteRenderer::Fields(FieldVisitor& v) {
    Renderer::Fields(v);
    v("sprite", sprite);
    v("drawMode", drawMode);
    v("color", color);
    v("size", size_);
    v("flipX", flipX);
    v("flipY", flipY);
}

} // namespace engine
