#pragma once
// EnemyBullet: a ranged enemy's pooled projectile. It flies like a player's bullet against the
// player layers, but hurts only a damageable whose collider's object is tagged "Player"; anything
// else nearest in its capsule (a bystander, an enemy, a barrel) lets it pass. It never vibrates.
#include "Runtime/WeaponSystem/PooledProjectile.h"

namespace Ostrane::Runtime::WeaponSystem {

class EnemyWeapon;

class EnemyBullet : public PooledProjectile<EnemyBullet, EnemyWeapon> {
public:
    static constexpr const char* playerTagRef = "Player";

    void OnFixedStep() override;
    void Fields(engine::FieldVisitor& v) override;
};

} // namespace Ostrane::Runtime::WeaponSystem
