#pragma once
// Image: a graphic that fills its rectangle with its sprite (or a flat colour without one),
// multiplied by its colour. Image types: Simple (the sprite stretched over the rectangle), Sliced
// (nine slices: the corners keep the sprite's border size in canvas units, so the canvas scale
// alone sizes them on screen; edges and centre stretch) and Tiled (the sprite repeated at its pixel
// size from the bottom left, the last row and column cropped).
#include "engine/core/Fields.h"
#include "engine/ui/Graphic.h"

#include <memory>

namespace engine {

class Sprite;

enum class ImageType { Simple, Sliced, Tiled };
template <> struct EnumNames<ImageType> {
    static constexpr const char* const names[] = {"Simple", "Sliced", "Tiled"};
    static constexpr int count = 3;
};

class Image : public Graphic {
public:
    const std::shared_ptr<Sprite>& GetSprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite);
    ImageType Type() const { return type_; }
    void SetType(ImageType type);

    const Texture* MainTexture() const override;
    void Fields(FieldVisitor& v) override;

protected:
    void OnPopulateMesh(UiMesh& mesh) override;

private:
    void AddSliced(UiMesh& mesh, Vec2 min, Vec2 max, Vec4 uv) const;
    void AddTiled(UiMesh& mesh, Vec2 min, Vec2 max, Vec4 uv) const;

    std::shared_ptr<Sprite> sprite_;
    ImageType type_ = ImageType::Simple;
};

} // namespace engine
