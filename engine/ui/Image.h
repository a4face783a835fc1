#pragma once
// Image: a graphic that fills its rectangle with its sprite (or a flat colour without one),
// multiplied by its colour.
#include "engine/ui/Graphic.h"

#include <memory>

namespace engine {

class Sprite;

class Image : public Graphic {
public:
    const std::shared_ptr<Sprite>& GetSprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite);

    const Texture* MainTexture() const override;
    void Fields(FieldVisitor& v) override;

protected:
    void OnPopulateMesh(UiMesh& mesh) override;

private:
    std::shared_ptr<Sprite> sprite_;
};

} // namespace engine
