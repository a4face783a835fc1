#pragma once
// Bullet: a player's pooled projectile, owned by one DualWeapon. In flight it sweeps the capsule
// of its coming step over the enemy layers each fixed step; the nearest collider's damageable
// takes the hit (with the hit vibration) and the bullet goes back to its weapon, which it also does
// once it has flown its range. A collider without a damageable is passed by.
#include "Runtime/WeaponSystem/PooledProjectile.h"

#include <cstdint>
#include <vector>

namespace Ostrane::Runtime::WeaponSystem {

class DualWeapon;

class Bullet : public PooledProjectile<Bullet, DualWeapon> {
public:
    void OnFixedStep() override;
    void Fields(engine::FieldVisitor& v) override;

    std::vector<std::int64_t> hitVibration; ///< waveform timings played on a hit (ms)
};

} // namespace Ostrane::Runtime::WeaponSystem
