/*
 * Fires the pooled bullets of a two-muzzle weapon. The base class runs the fire timer, and this
 * code takes over at SendDamage, where a bullet leaves the queue, is launched from a muzzle and
 * later comes back through PoolReturn. Bullets fly along the muzzle's forward direction, so aiming
 * has to precede every launch.
 */
#include "Runtime/WeaponSystem/DualWeapon.h"

#include "Game/GameManager.h"
#include "Game/LevelBuilder.h"
#include "Runtime/CharacterSystem/Character.h"
#include "Runtime/CharacterSystem/CharacterAimer.h"
#include "Runtime/CharacterSystem/CharacterAnimator.h"
#include "Runtime/WeaponSystem/Bullet.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Instantiate.h"

ENGINE_REGISTER_COMPONENT(Ostrane::Runtime::WeaponSystem::DualWeapon, "Ostrane.Runtime.WeaponSystem.DualWeapon")

namespace Ostrane::Runtime::WeaponSystem {

void DualWeapon::Fields(engine::FieldVisitor& v) {
    Weapon::Fields(v);
    v("left", left);
    v("right", right);
    v("bulletPrefab", bulletPrefab);
    v("pool", pool);
    v("shootVibration", shootVibration);
}

void DualWeapon::OnCreate() {
    isShooting = false;
    // The template is made idle but not queued, so its own fixed step returns at once and it is
    // never fired itself.
    if (Bullet* prefab = bulletPrefab.Get()) prefab->InitPool(*this);
    inPool.Fill(pool, *this);
}

void DualWeapon::OnFrame() { AimMuzzles(); }

void DualWeapon::AimMuzzles() {
    // Without a living carrier, a crowd or a target, the muzzles keep their last rotation, and a
    // shot then goes that way.
    if (!characterAnimator || !characterAnimator->IsAlive() || !character) return;
    CharacterSystem::CharacterAimer* aimer = character->GetCharacterAimer();
    IDamageable* target = aimer ? aimer->Target() : nullptr;
    engine::Transform* point = target ? target->LookAtSelf() : nullptr;
    if (!point) return;
    for (engine::Transform* muzzle : {left.Get(), right.Get()})
        if (muzzle) muzzle->LookAt(point->Position());
}

void DualWeapon::SendDamage() {
    if (GameManager* game = GameManager::Instance())
        if (auto* vibrator = game->Vibrator().Get()) vibrator->VibrateWaveform(shootVibration, -1);
    Bullet* bullet = inPool.Take();
    if (!bullet) {
        engine::Log::Error("Empty bullet queue at {0}, count {1}",
                           characterAnimator ? characterAnimator->Owner().Name() : Owner().Name(), pool.size());
        Bullet* prefab = bulletPrefab.Get();
        Bullet* copy = prefab ? engine::Instantiate(*prefab, &GetTransform()) : nullptr;
        if (!copy) return; // no template to grow from: the shot is skipped
        // The owner must be set before launch, because a bullet without one parks itself and never
        // reaches a queue. The copy joins the ring only when its flight ends: with 4 authored
        // bullets and one copy all returned, the fifth Push doubles the ring from 4 to 8.
        copy->InitPool(*this);
        bullet = copy;
    }
    current = bullet;
    // The attack animation has moved the hands since the frame's aiming: aim again, so the bullet
    // leaves toward the target rather than where the hand happens to point.
    AimMuzzles();
    const bool rightHand = characterAnimator && characterAnimator->IsRightHand();
    engine::Transform* muzzle = rightHand ? left.Get() : right.Get();
    if (!muzzle) muzzle = &GetTransform();
    BulletQueue<Bullet>::Launch(*bullet, *muzzle);
}

void DualWeapon::PoolReturn(Bullet& bullet) { inPool.Put(bullet); }

} // namespace Ostrane::Runtime::WeaponSystem
