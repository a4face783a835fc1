/*
 * Steps an enemy's bullet: sweep, filter the contact by tag, then hurt or fly on. Every contact
 * that fails the filter falls through to Advance, so it costs the bullet no travel.
 */
#include "Runtime/WeaponSystem/EnemyBullet.h"

#include "Runtime/WeaponSystem/EnemyWeapon.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"

ENGINE_REGISTER_COMPONENT(Ostrane::Runtime::WeaponSystem::EnemyBullet, "Ostrane.Runtime.WeaponSystem.EnemyBullet")

namespace Ostrane::Runtime::WeaponSystem {

void EnemyBullet::Fields(engine::FieldVisitor& v) { flight.Fields(v, "playerMask"); }

void EnemyBullet::OnFixedStep() {
    if (isInPool()) return;
    if (engine::Collider* hit = flight.Sweep(GetTransform())) {
        target_ = hit->Owner().GetComponent<IDamageable>();
        IDamageable* target = target_.Get();
        engine::Collider* own = target ? target->Collider() : nullptr;
        // The tag is read from the damageable's own collider, which need not be the one the sweep
        // found.
        if (own && own->Owner().CompareTag(playerTagRef)) {
            target->TakeDamage(flight.damage);
            Return();
            return;
        }
    }
    if (flight.Advance(GetTransform())) Return();
}

} // namespace Ostrane::Runtime::WeaponSystem
