#pragma once
// MeleeEnemy: runs at the crowd and strikes members with alternating left and right attacks. The
// attack's "Hit" event hurts the attacked member and the crowd if they are still in range.
#include "Runtime/CharacterSystem/EnemyBehaviour.h"

#include "engine/core/Layers.h"

#include <vector>

namespace engine {
class Collider;
}

namespace Ostrane::Runtime::CharacterSystem {

class CharacterAnimator;

class MeleeEnemy : public EnemyBehaviour {
public:
    static constexpr const char* playerTagRef = "Player";

    /// The member picked for the current attack (null when none or gone).
    CharacterAnimator* Target() const { return target.Get(); }

    /// The attack animation's blow.
    void Hit();

    void OnStart() override;
    void OnFixedStep() override;
    void Fields(engine::FieldVisitor& v) override;
    void Events(engine::EventMethods& e) override;

    float attackRange = 0; ///< radius of the attack search and of the hit test (m)
    float damage = 30;
    engine::LayerMask playerMask{0};
    int targetBufferLength = 20;

protected:
    void SelfDeathHandler() override;

private:
    engine::Ref<CharacterAnimator> target;
    std::vector<engine::Collider*> targetBuffer;
    float sqrAttackRange = 0;
};

} // namespace Ostrane::Runtime::CharacterSystem
