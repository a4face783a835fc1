/*
 * Walks an enemy to the crowd and starts an attack once a tagged member or the crowd's own
 * position is in range. Each fixed step goes one of three ways: carry on with the running attack,
 * start a new one, or head for the crowd. The member picked by the step is kept in the target
 * reference, which the animation's Hit event reads later to deal the damage. OnStart has to run
 * first, as it sizes the search buffer and squares the range.
 */
#include "Runtime/CharacterSystem/MeleeEnemy.h"

#include "Runtime/CharacterSystem/Character.h"
#include "Runtime/CharacterSystem/CharacterAnimator.h"
#include "Runtime/CharacterSystem/Enemy.h"

#include "engine/core/EventMethods.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Physics.h"

#include <algorithm>
#include <span>

ENGINE_REGISTER_COMPONENT(Ostrane::Runtime::CharacterSystem::MeleeEnemy, "Ostrane.Runtime.CharacterSystem.MeleeEnemy")

namespace Ostrane::Runtime::CharacterSystem {
namespace {
float SqrDistance(const engine::Vec3& a, const engine::Vec3& b) {
    const engine::Vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}
} // namespace

void MeleeEnemy::Fields(engine::FieldVisitor& v) {
    FieldsBeforeRange(v);
    v("attackRange", attackRange);
    FieldsAfterRange(v);
    v("damage", damage);
    v("playerMask", playerMask);
    v("targetBufferLength", targetBufferLength);
}

void MeleeEnemy::Events(engine::EventMethods& e) {
    e("Hit", &MeleeEnemy::Hit);
    e("FootL", &EnemyBehaviour::FootL);
    e("FootR", &EnemyBehaviour::FootR);
}

void MeleeEnemy::OnStart() {
    sqrAttackRange = attackRange * attackRange;
    // The size caps how many colliders one search can return; a negative setting is treated as 0.
    targetBuffer.assign(static_cast<size_t>(std::max(0, targetBufferLength)), nullptr);
    EnemyBehaviour::OnStart();
}

void MeleeEnemy::OnFixedStep() {
    if (!navMeshAgent || !navMeshAgent->Enabled() || !enemy || !enemy->CharacterController()) return;
    const engine::Vec3 self = GetTransform().Position();
    if (isAttacking) {
        Move(StepMotion(true));
        CharacterAnimator* member = target.Get();
        // The member can vanish in mid-attack, so facing falls back to the crowd's position.
        Face(member ? member->GetTransform().Position() : CrowdPosition());
        return;
    }
    const int count = engine::Physics::OverlapSphereNonAlloc(self, attackRange,
                                                             std::span<engine::Collider*>(targetBuffer), playerMask);
    // The first collider with the player tag is taken, in the order the search returned them,
    // which need not be the nearest.
    for (int i = 0; i < count; ++i) {
        engine::Collider* c = targetBuffer[static_cast<size_t>(i)];
        if (!c->Owner().CompareTag(playerTagRef)) continue;
        // Null when the tagged object has no CharacterAnimator; the attack starts all the same and
        // Hit then tests only the crowd.
        target = c->Owner().GetComponent<CharacterAnimator>();
        StartAttack();
        Move(StepMotion(false));
        return;
    }
    const engine::Vec3 crowd = CrowdPosition();
    if (SqrDistance(crowd, self) >= sqrAttackRange) {
        navMeshAgent->SetDestination(crowd);
        Move(StepMotion(true));
        return;
    }
    StartAttack();
    Move(StepMotion(false));
}

void MeleeEnemy::Hit() {
    const engine::Vec3 self = GetTransform().Position();
    if (CharacterAnimator* member = target.Get()) {
        // Compares squares to spare the root: a range of 2 gives a limit of 4, and a member
        // exactly 2 away is already out of reach.
        if (SqrDistance(member->GetTransform().Position(), self) >= sqrAttackRange) return;
        member->TakeDamage(damage);
    }
    Character* crowd = Crowd();
    if (crowd && SqrDistance(crowd->GetTransform().Position(), self) < sqrAttackRange) crowd->TakeDamage(damage);
}

void MeleeEnemy::SelfDeathHandler() {
    EnemyBehaviour::SelfDeathHandler();
    // OnFixedStep returns early for a disabled agent, so this also ends the chasing and attacking.
    if (navMeshAgent) navMeshAgent->SetEnabled(false);
    if (engine::CharacterController* controller = enemy ? enemy->CharacterController() : nullptr)
        controller->SetEnabled(false);
}

} // namespace Ostrane::Runtime::CharacterSystem
