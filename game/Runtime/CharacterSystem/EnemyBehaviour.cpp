/*
 * Ties an enemy's steering and animation to events from its body and from the crowd, and gives
 * derived types the steps for moving, turning and attacking. OnStart prepares the hashes, parks
 * the agent and subscribes; after that onAim switches between chase and idle, and either side's
 * death disables the component. For movement, StepMotion combines the agent's desired velocity
 * with the fall, Move hands the result to the body's controller, and OnFrame reports the position
 * reached back to the agent.
 */
#include "Runtime/CharacterSystem/EnemyBehaviour.h"

#include "Game/LevelBuilder.h"
#include "Runtime/CharacterSystem/Character.h"
#include "Runtime/CharacterSystem/Enemy.h"

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Physics.h"

namespace Ostrane::Runtime::CharacterSystem {

Character* EnemyBehaviour::Crowd() {
    LevelBuilder* builder = LevelBuilder::Instance();
    return builder ? builder->Character().Get() : nullptr;
}

engine::Vec3 EnemyBehaviour::CrowdPosition() const {
    Character* crowd = Crowd();
    // Without a crowd this returns the enemy's own position, so a distance measured to it is zero.
    return crowd ? crowd->GetTransform().Position() : GetTransform().Position();
}

void EnemyBehaviour::FieldsBeforeRange(engine::FieldVisitor& v) {
    v("navMeshAgent", navMeshAgent);
    v("enemy", enemy);
}

void EnemyBehaviour::FieldsAfterRange(engine::FieldVisitor& v) {
    v("animator", animator);
    v("relaxStateName", relaxStateName);
    v("relaxTransition", relaxTransition);
    v("velocityParameterName", velocityParameterName);
    v("idleStateName", idleStateName);
    v("runStateName", runStateName);
    v("leftAttackStateName", leftAttackStateName);
    v("rightAttackStateName", rightAttackStateName);
    v("attackTransition", attackTransition);
    v("runTransition", runTransition);
}

// A derived type that overrides this must still call it, or its state ids stay 0 and no event
// reaches the handlers.
void EnemyBehaviour::OnStart() {
    relaxStateId = engine::Animator::StringToHash(relaxStateName);
    velocityParameterId = engine::Animator::StringToHash(velocityParameterName);
    leftAttackStateId = engine::Animator::StringToHash(leftAttackStateName);
    rightAttackStateId = engine::Animator::StringToHash(rightAttackStateName);
    idleStateId = engine::Animator::StringToHash(idleStateName);
    runStateId = engine::Animator::StringToHash(runStateName);
    if (navMeshAgent) {
        // The agent must not write the transform, because the controller moves the body. It stays
        // disabled until the crowd is first seen.
        navMeshAgent->updatePosition = false;
        navMeshAgent->SetEnabled(false);
    }
    if (Enemy* body = enemy.Get()) {
        body->onDeath += engine::Bind(this, &EnemyBehaviour::SelfDeathHandler);
        body->onAim += engine::Bind(this, &EnemyBehaviour::AimHandler);
        // Remembered so that OnDestroy unsubscribes from the very objects used here, even if the
        // enemy field or the level's crowd has changed since.
        subscribedEnemy_ = body;
    }
    if (Character* crowd = Crowd()) {
        crowd->onDeath += engine::Bind(this, &EnemyBehaviour::CharacterDeathHandler);
        subscribedCrowd_ = crowd;
    }
}

void EnemyBehaviour::OnDestroy() {
    if (Enemy* body = subscribedEnemy_.Get()) {
        body->onDeath -= engine::Bind(this, &EnemyBehaviour::SelfDeathHandler);
        body->onAim -= engine::Bind(this, &EnemyBehaviour::AimHandler);
    }
    if (Character* crowd = subscribedCrowd_.Get())
        crowd->onDeath -= engine::Bind(this, &EnemyBehaviour::CharacterDeathHandler);
}

void EnemyBehaviour::OnFrame() {
    // A disabled agent ignores the write; the body, not the agent, decides where the enemy is.
    if (navMeshAgent) navMeshAgent->SetNextPosition(GetTransform().Position());
}

void EnemyBehaviour::AimHandler(bool state) {
    if (state) {
        if (animator) animator->CrossFade(runStateId, runTransition);
        if (navMeshAgent) {
            navMeshAgent->SetEnabled(true);
            navMeshAgent->updateRotation = true;
            // This is the crowd's position at the moment of sighting, not a target that follows
            // it.
            navMeshAgent->SetDestination(CrowdPosition());
        }
        return;
    }
    if (navMeshAgent) navMeshAgent->SetEnabled(false);
    if (animator) animator->CrossFade(idleStateId, runTransition);
    if (navMeshAgent) navMeshAgent->updateRotation = false;
}

void EnemyBehaviour::CharacterDeathHandler() {
    // A dead enemy is skipped because its body already belongs to the ragdoll and needs no relax
    // state.
    if (!enemy || !enemy->Alive()) return;
    if (animator) animator->CrossFade(relaxStateId, relaxTransition);
    SetEnabled(false);
    // Stopping the body as well ends its distance checks, so no later onAim can pull it out of the
    // relax state.
    enemy->SetEnabled(false);
    if (animator) animator->SetFloat(velocityParameterId, 0);
}

void EnemyBehaviour::SelfDeathHandler() {
    SetEnabled(false);
    if (navMeshAgent) navMeshAgent->updateRotation = false;
}

void EnemyBehaviour::StartAttack() {
    isAttacking = true;
    if (animator) animator->CrossFade(isRightHand ? rightAttackStateId : leftAttackStateId, attackTransition);
    // The flag names the hand for the next attack, not the current one. It starts false, so the
    // order is left, right, left.
    isRightHand = !isRightHand;
}

engine::Vec3 EnemyBehaviour::StepMotion(bool chase) const {
    // Gravity is used directly as a velocity, so the fall has constant speed and does not build
    // up: 9.81 down with a 0.02 s step gives about 0.196 m each step. The result is a
    // displacement, ready for Move.
    engine::Vec3 velocity = engine::Physics::Gravity();
    if (chase && navMeshAgent) velocity += navMeshAgent->DesiredVelocity();
    return velocity * engine::Time::FixedDeltaTime();
}

void EnemyBehaviour::Move(const engine::Vec3& motion) {
    if (engine::CharacterController* controller = enemy ? enemy->CharacterController() : nullptr)
        controller->Move(motion);
}

void EnemyBehaviour::Face(const engine::Vec3& point) {
    // The height difference is kept, so a point above or below also tilts the body.
    GetTransform().SetRotation(engine::math::LookRotation(point - GetTransform().Position()));
}

} // namespace Ostrane::Runtime::CharacterSystem
