#pragma once
// EnemyWeapon: a ranged enemy's gun. Each shot turns the muzzle toward the crowd's first member and
// launches the next idle bullet of its fixed set; it makes no bullets of its own, so a shot while
// all of them fly is skipped with a warning naming the enemy.
#include "Runtime/WeaponSystem/EnemyBullet.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {
class Transform;
}

namespace Ostrane::Runtime::WeaponSystem {

class EnemyWeapon : public engine::Component {
public:
    EnemyBullet* Current() const { return current.Get(); }
    size_t QueuedCount() const { return inPool.Count(); }

    /// Fires one bullet (the ranged enemy's "Shoot" event).
    void SendDamage();
    void PoolReturn(EnemyBullet& bullet);

    void OnCreate() override;
    void Fields(engine::FieldVisitor& v) override;

    engine::Ref<engine::Transform> muzzle;
    std::vector<engine::Ref<EnemyBullet>> pool; ///< the weapon's bullets, authored under it

private:
    BulletQueue<EnemyBullet> inPool;
    engine::Ref<EnemyBullet> current;
};

} // namespace Ostrane::Runtime::WeaponSystem
