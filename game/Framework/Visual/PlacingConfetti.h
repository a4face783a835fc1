#pragma once
// PlacingConfetti: whenever it is enabled, puts the two confetti emitters just outside the upper
// left and upper right corners of the camera's view: the screen points at four fifths (left) and
// six sevenths (right) of the height on the near plane, pushed `offset` outwards along world x and
// 5 units along world z.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/graphics/Camera.h"

namespace Pelkor::Visual {

class PlacingConfetti : public engine::Component {
public:
    void OnEnable() override;
    void Fields(engine::FieldVisitor& v) override;

    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::SceneObject> left;
    engine::Ref<engine::SceneObject> right;
    float offset = 0; ///< world units outwards along world x
};

} // namespace Pelkor::Visual
