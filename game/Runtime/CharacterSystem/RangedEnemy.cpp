/*
 * Walks an enemy towards the crowd until it is in range, then starts attacks. Damage is not dealt
 * by the step itself: the attack animation raises Shoot, which passes the blow on to the weapon.
 * While an attack runs, the step only turns the enemy towards the crowd.
 */
#include "Runtime/CharacterSystem/RangedEnemy.h"

#include "Runtime/CharacterSystem/Enemy.h"
#include "Runtime/WeaponSystem/EnemyWeapon.h"

#include "engine/core/EventMethods.h"
#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Physics.h"

ENGINE_REGISTER_COMPONENT(Ostrane::Runtime::CharacterSystem::RangedEnemy, "Ostrane.Runtime.CharacterSystem.RangedEnemy")

namespace Ostrane::Runtime::CharacterSystem {

void RangedEnemy::Fields(engine::FieldVisitor& v) {
    FieldsBeforeRange(v);
    v("sqrAttackRange", sqrAttackRange);
    FieldsAfterRange(v);
    v("enemyWeapon", enemyWeapon);
}

void RangedEnemy::Events(engine::EventMethods& e) {
    e("Shoot", &RangedEnemy::Shoot);
    e("FootL", &EnemyBehaviour::FootL);
    e("FootR", &EnemyBehaviour::FootR);
}

void RangedEnemy::Shoot() {
    if (enemyWeapon) enemyWeapon->SendDamage();
}

void RangedEnemy::OnFixedStep() {
    if (!navMeshAgent || !navMeshAgent->Enabled() || !enemy || !enemy->CharacterController()) return;
    const engine::Vec3 crowd = CrowdPosition();
    if (isAttacking) { // a shooting enemy stands still and keeps facing the crowd
        Face(crowd);
        return;
    }
    const engine::Vec3 d = crowd - GetTransform().Position();
    // The setting is already a square, so 25 means a range of 5; at exactly 5 the enemy still
    // advances.
    if (d.x * d.x + d.y * d.y + d.z * d.z >= sqrAttackRange) {
        navMeshAgent->SetDestination(crowd);
        Move(StepMotion(true));
    } else {
        StartAttack();
        Move(StepMotion(false));
    }
    // Comes after Move in both branches, so the agent is handed the controller's velocity once
    // this step's motion has been applied.
    if (engine::CharacterController* controller = enemy->CharacterController())
        navMeshAgent->SetVelocity(controller->Velocity());
}

} // namespace Ostrane::Runtime::CharacterSystem
