/*
 * Drives a player's bullet through its fixed steps: a sweep decides whether this step ends in
 * damage and a return to the pool, or in plain movement that may use up the range.
 */
#include "Runtime/WeaponSystem/Bullet.h"

#include "Game/GameManager.h"
#include "Runtime/WeaponSystem/DualWeapon.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"

ENGINE_REGISTER_COMPONENT(Ostrane::Runtime::WeaponSystem::Bullet, "Ostrane.Runtime.WeaponSystem.Bullet")

namespace Ostrane::Runtime::WeaponSystem {

void Bullet::Fields(engine::FieldVisitor& v) {
    flight.Fields(v, "enemyMask");
    v("hitVibration", hitVibration);
}

void Bullet::OnFixedStep() {
    if (isInPool()) return;
    engine::Collider* hit = flight.Sweep(GetTransform());
    // target_ keeps its value on a step without contact, so the next line also requires a hit;
    // otherwise the previous target would be hurt again.
    if (hit) target_ = hit->Owner().GetComponent<IDamageable>();
    IDamageable* target = hit ? target_.Get() : nullptr;
    if (!target) { // nothing ahead, or nothing to hurt on it: fly on
        if (flight.Advance(GetTransform())) Return();
        return;
    }
    if (GameManager* game = GameManager::Instance())
        if (auto* vibrator = game->Vibrator().Get()) vibrator->VibrateWaveform(hitVibration, -1);
    target->TakeDamage(flight.damage);
    Return();
}

} // namespace Ostrane::Runtime::WeaponSystem
