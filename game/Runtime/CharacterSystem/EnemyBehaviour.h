#pragma once
// EnemyBehaviour: what the melee and the ranged enemy share beside their Enemy body. It idles until
// the body sees the crowd, then chases it on the navigation agent (which only plans: the capsule
// controller moves the body), plays alternating left and right attacks, relaxes when the crowd dies
// and stops when the enemy dies. Attacks end through the AttackEnd hook (IEndAttachHandler).
#include "Runtime/CharacterSystem/IEndAttachHandler.h"

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <string>

namespace engine {
class Animator;
class NavMeshAgent;
} // namespace engine

namespace Ostrane::Runtime::CharacterSystem {

class Character;
class Enemy;

class EnemyBehaviour : public engine::Component, public IEndAttachHandler {
public:
    bool IsAttacking() const { return isAttacking; }
    bool IsRightHand() const { return isRightHand; }

    void EndAttack() override { isAttacking = false; }
    void FootL() {}
    void FootR() {}

    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;

    engine::Ref<engine::NavMeshAgent> navMeshAgent;
    engine::Ref<Ostrane::Runtime::CharacterSystem::Enemy> enemy;
    engine::Ref<engine::Animator> animator;
    std::string relaxStateName;
    float relaxTransition = 0.125f; ///< cross-fade into the relax state (normalized time)
    std::string velocityParameterName = "Velocity";
    std::string idleStateName = "Base.Idle@Enemy";
    std::string runStateName = "Base.Run@Enemy";
    std::string leftAttackStateName = "Base.LeftAttack@Enemy";
    std::string rightAttackStateName = "Base.RightAttack@Enemy";
    float attackTransition = 0.125f; ///< cross-fade into an attack (normalized time)
    float runTransition = 0.125f;    ///< cross-fade into the run and idle states (normalized time)

protected:
    /// The shared settings in their authored order: the derived type's own range sits between
    /// the two parts.
    void FieldsBeforeRange(engine::FieldVisitor& v);
    void FieldsAfterRange(engine::FieldVisitor& v);
    virtual void SelfDeathHandler();
    /// The crowd's reference point: its position, which follows its first member.
    engine::Vec3 CrowdPosition() const;
    static Character* Crowd();
    /// Cross-fades into the next hand's attack and flips the hand.
    void StartAttack();
    /// One step's fall, or the agent's desired velocity plus the fall.
    engine::Vec3 StepMotion(bool chase) const;
    void Move(const engine::Vec3& motion);
    void Face(const engine::Vec3& point);

    int relaxStateId = 0, velocityParameterId = 0, leftAttackStateId = 0, rightAttackStateId = 0, idleStateId = 0,
        runStateId = 0;
    bool isRightHand = false;
    bool isAttacking = false;

private:
    void AimHandler(bool state);
    void CharacterDeathHandler();
    engine::Ref<Enemy> subscribedEnemy_;
    engine::Ref<Character> subscribedCrowd_;
};

} // namespace Ostrane::Runtime::CharacterSystem
