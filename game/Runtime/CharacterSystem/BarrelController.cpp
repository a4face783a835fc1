/*
 * Handles a barrel's damage and its delayed blast. TakeDamage arms it once and schedules Explode,
 * which passes damage on through the same IDamageable interface, so a barrel caught in the blast
 * runs its own delay and chains spread step by step.
 */
#include "Runtime/CharacterSystem/BarrelController.h"

#include "engine/core/DelayRoutine.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/physics/Physics.h"

ENGINE_REGISTER_COMPONENT(Ostrane::Runtime::CharacterSystem::BarrelController,
                          "Ostrane.Runtime.CharacterSystem.BarrelController")

namespace Ostrane::Runtime::CharacterSystem {

void BarrelController::Fields(engine::FieldVisitor& v) {
    v("lookAtSelf", lookAtSelf);
    v("renderer", renderer);
    v("particleSystem", particleSystem);
    v("collider", collider);
    v("delay", delay);
    v("radius", radius);
    v("damage", damage);
    v("enemyMask", enemyMask);
}

void BarrelController::TakeDamage(float) {
    if (!isAlive) return;
    // Cleared before anything else: two barrels in each other's radius would otherwise keep
    // re-arming one another.
    isAlive = false;
    // With its collider off, the barrel can no longer be picked as a target through it during the
    // delay.
    if (collider) collider->SetEnabled(false);
    if (particleSystem) particleSystem->Play(true);
    StartRoutine(engine::DelayRoutine(delay, [this] { Explode(); }));
}

void BarrelController::Explode() {
    if (renderer) renderer->SetEnabled(false);
    // Once per barrel, so the blast may allocate its result; it finds every collider in reach.
    for (engine::Collider* c : engine::Physics::OverlapSphere(GetTransform().Position(), radius, enemyMask))
        if (IDamageable* target = c->Owner().GetComponent<IDamageable>()) target->TakeDamage(damage);
}

} // namespace Ostrane::Runtime::CharacterSystem
