#pragma once
// PlayerRotationTrigger: a one-shot volume on the route. The first crowd member to enter it sets
// the crowd's heading to `angle` (set, not turned by), so the route can turn; then the volume is off
// for the rest of the level. The members copy the crowd's rotation, and the camera turns with them.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"

namespace Ostrane::Runtime::LevelSystem {

class PlayerRotationTrigger : public engine::Component {
public:
    static constexpr const char* playerTagRef = "Player";

    void OnCreate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void Fields(engine::FieldVisitor& v) override;

    float angle = 0; ///< degrees about the vertical: the heading the crowd gets
    /// The trigger volume; unset in the scene: the collider on this object.
    engine::Ref<engine::Collider> collider;
};

} // namespace Ostrane::Runtime::LevelSystem
