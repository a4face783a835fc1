#pragma once
// DualWeapon: the pistols every gunman carries, one muzzle in each hand. The muzzles follow the
// crowd's current target every frame; each "Shoot" event launches the next idle bullet of the
// weapon's own queue from the hand whose attack is playing, with the shoot vibration. A dry queue
// grows by one copy of the template bullet, which then circulates like the authored ones.
#include "Runtime/WeaponSystem/Bullet.h"
#include "Runtime/WeaponSystem/Weapon.h"

#include "engine/core/Ref.h"

#include <cstdint>
#include <vector>

namespace Ostrane::Runtime::WeaponSystem {

class DualWeapon : public Weapon {
public:
    /// The bullet fired last (null before the first shot).
    Bullet* Current() const { return current.Get(); }
    size_t QueuedCount() const { return inPool.Count(); }

    void SendDamage() override;
    /// A bullet of this weapon ends its flight.
    void PoolReturn(Bullet& bullet);

    void OnCreate() override;
    void OnFrame() override;
    void Fields(engine::FieldVisitor& v) override;

    engine::Ref<engine::Transform> left;      ///< left-hand muzzle
    engine::Ref<engine::Transform> right;     ///< right-hand muzzle
    engine::Ref<Bullet> bulletPrefab;         ///< copied when the queue runs dry
    std::vector<engine::Ref<Bullet>> pool;    ///< the authored bullets under the weapon
    std::vector<std::int64_t> shootVibration; ///< waveform timings played on every shot (ms)

private:
    /// Turns both muzzles toward the crowd's current target, if it has one.
    void AimMuzzles();
    BulletQueue<Bullet> inPool;
    engine::Ref<Bullet> current;
};

} // namespace Ostrane::Runtime::WeaponSystem
