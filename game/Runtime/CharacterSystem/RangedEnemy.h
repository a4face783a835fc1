#pragma once
// RangedEnemy: closes in on the crowd and shoots at it from its range, standing still while it
// shoots, with alternating left and right attacks whose "Shoot" event fires its EnemyWeapon.
#include "Runtime/CharacterSystem/EnemyBehaviour.h"

namespace Ostrane::Runtime::WeaponSystem {
class EnemyWeapon;
}

namespace Ostrane::Runtime::CharacterSystem {

class RangedEnemy : public EnemyBehaviour {
public:
    /// The attack animation's shot.
    void Shoot();

    void OnFixedStep() override;
    void Fields(engine::FieldVisitor& v) override;
    void Events(engine::EventMethods& e) override;

    float sqrAttackRange = 0; ///< squared shooting distance (m²), authored as a square
    engine::Ref<WeaponSystem::EnemyWeapon> enemyWeapon;
};

} // namespace Ostrane::Runtime::CharacterSystem
