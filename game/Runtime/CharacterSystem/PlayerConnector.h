#pragma once
// PlayerConnector: a member's recruiting volume. A bystander ("Neutral") whose collider enters it
// is recruited into the crowd; every other collider is ignored.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
}

namespace Ostrane::Runtime::CharacterSystem {

class CharacterAnimator;

class PlayerConnector : public engine::Component {
public:
    engine::Collider* GetCollider() const { return collider.Get(); }

    void OnTriggerEnter(engine::Collider& other) override;
    void Fields(engine::FieldVisitor& v) override;

    engine::Ref<CharacterAnimator> characterAnimator;
    engine::Ref<engine::Collider> collider;
};

} // namespace Ostrane::Runtime::CharacterSystem
