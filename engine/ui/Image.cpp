#include "engine/ui/Image.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/graphics/Sprite.h"
#include "engine/ui/RectTransform.h"

ENGINE_REGISTER_COMPONENT(engine::Image, "Image")

namespace engine {

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
    if (sprite == sprite_) return;
    sprite_ = std::move(sprite);
    SetAllDirty();
}

const Texture* Image::MainTexture() const { return sprite_ ? sprite_->GetTexture().get() : nullptr; }

void Image::OnPopulateMesh(UiMesh& mesh) {
    auto* rt = GetRectTransform();
    if (!rt) return;
    Rect r = rt->GetRect();
    Vec4 uv = sprite_ ? sprite_->UVRect() : Vec4(0, 0, 1, 1);
    mesh.AddQuad(r.Min(), r.Max(), {uv.x, uv.y}, {uv.z, uv.w}, color_);
}

void Image::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    v("sprite", sprite_);
    SetAllDirty();
}

} // namespace engine
