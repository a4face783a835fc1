#pragma once
// TrainLevelAdjuster: for its level scene's lifetime, gives the gameplay camera this level's
// background sprite and far clip distance, and gives the old ones back when the level goes. The
// background is fitted once when the game boots and never refitted, so a level's far distance must
// keep the picture (1 unit before the boot-time far plane) in view.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/SpriteRenderer.h"

#include <memory>

namespace Ostrane::Runtime::LevelSystem {

class TrainLevelAdjuster : public engine::Component {
public:
    void OnCreate() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override;

    std::shared_ptr<engine::Sprite> cameraBackground;
    float cameraFarClipPlane = 200; ///< world units, the gameplay camera's far distance in this level
    std::shared_ptr<engine::Sprite> originBackground;
    float originFarClipPlane = 0;
    engine::Ref<engine::SpriteRenderer> background;

private:
    engine::Ref<engine::Camera> camera_;
};

} // namespace Ostrane::Runtime::LevelSystem
