/*
 * Fires an enemy's bullets from a queue filled once at creation. A shot takes the head bullet,
 * aims the muzzle and launches; the bullet comes back through PoolReturn when its flight ends.
 * Aiming happens only at the moment of firing, so a bullet in flight does not follow its target.
 */
#include "Runtime/WeaponSystem/EnemyWeapon.h"

#include "Game/LevelBuilder.h"
#include "Runtime/CharacterSystem/Character.h"
#include "Runtime/CharacterSystem/CharacterAnimator.h"
#include "Runtime/WeaponSystem/EnemyBullet.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(Ostrane::Runtime::WeaponSystem::EnemyWeapon, "Ostrane.Runtime.WeaponSystem.EnemyWeapon")

namespace Ostrane::Runtime::WeaponSystem {

void EnemyWeapon::Fields(engine::FieldVisitor& v) {
    v("muzzle", muzzle);
    v("pool", pool);
}

void EnemyWeapon::OnCreate() { inPool.Fill(pool, *this); }

void EnemyWeapon::SendDamage() {
    EnemyBullet* bullet = inPool.Take();
    if (!bullet) {
        engine::Log::Warning("Empty enemy bullet queue at {0}, count {1}", GetTransform().Root().Owner().Name(),
                             pool.size());
        return;
    }
    // With no muzzle set, the weapon's own transform stands in, and the LookAt below then turns
    // the weapon itself.
    engine::Transform* m = muzzle ? muzzle.Get() : &GetTransform();
    LevelBuilder* builder = LevelBuilder::Instance();
    CharacterSystem::Character* crowd = builder ? builder->Character().Get() : nullptr;
    // Aiming must come before Launch, which copies the muzzle's rotation to the bullet. With no
    // crowd or an empty one, the shot keeps the muzzle's present direction.
    if (crowd && !crowd->CharacterAnimators().empty())
        if (CharacterSystem::CharacterAnimator* first = crowd->CharacterAnimators().front().Get())
            if (engine::Transform* point = first->LookAtSelf()) m->LookAt(point->Position());
    current = bullet;
    BulletQueue<EnemyBullet>::Launch(*bullet, *m);
}

void EnemyWeapon::PoolReturn(EnemyBullet& bullet) { inPool.Put(bullet); }

} // namespace Ostrane::Runtime::WeaponSystem
