#pragma once
// CharacterAnimator: one gunman, a crowd member or a grey bystander. It turns the movement input
// into root-motion walking toward a point ahead of the main member (the navigation agent only
// steers), keeps the crowd's heading, slows members that run ahead and hurries those behind, plays
// alternating hand attacks on its weapon's request, turns its head to the target, recruits itself
// into the crowd when touched, and falls as a ragdoll when it dies.
#include "Runtime/CharacterSystem/HandAttacks.h"
#include "Runtime/CharacterSystem/IDamageable.h"

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace engine {
class Animator;
class CharacterController;
class NavMeshAgent;
} // namespace engine

namespace Ostrane::Runtime::MeshUtility {
class SkinnedMeshRecolorable;
}
namespace Ostrane::Runtime::WeaponSystem {
class Weapon;
}

namespace Ostrane::Runtime::CharacterSystem {

class Character;
class PlayerConnector;

class CharacterAnimator : public engine::Component, public IDamageable {
public:
    static constexpr const char* neutralTagRef = "Neutral";
    static constexpr const char* playerTagRef = "Player";

    bool isMain = false;

    bool IsRightHand() const { return attacks_.isRightHand; }
    engine::Ref<Ostrane::Runtime::CharacterSystem::Character> GetCharacter() const { return character; }
    engine::Animator* GetAnimator() const { return animator.Get(); }
    engine::Transform* CameraFollowAnchor() const { return cameraFollowAnchor.Get(); }
    engine::Transform* CameraAimAnchor() const { return cameraAimAnchor.Get(); }
    engine::Transform* LookAt() const { return lookAt.Get(); }
    engine::Transform* LookAtParent() const { return lookAtParent.Get(); }
    bool Activated() const { return activated_; }
    engine::Vec2 Movement() const { return movement_; }
    void SetMovement(engine::Vec2 movement) { movement_ = movement; }
    /// The crowd is alive and this member takes part in it.
    bool IsAlive() const;

    // IDamageable
    engine::Transform* LookAtSelf() const override { return lookAtSelf.Get(); }
    engine::Collider* Collider() const override;
    /// Passes the hit to the crowd: untargeted for the main member, aimed at this member otherwise.
    void TakeDamage(float damage) override;

    /// The weapon's request for the next attack: right and left hands alternate.
    void AnimateShoot(WeaponSystem::Weapon& sender);
    /// Recruits this bystander into the crowd.
    void PlayerConnect();
    /// Kills this member alone.
    void ApplyDeath();
    /// Runs `deathDelay` seconds after falling; the main member loses the level.
    void Death();

    // Animation events.
    void Shoot();
    void FootL() {}
    void FootR() {}

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnFixedStep() override;
    void OnIKPass(int layer) override;
    void OnRootMotion() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override;
    void Events(engine::EventMethods& e) override;

    std::string verticalName = "Vertical";
    std::string horizontalName = "Horizontal";
    std::string movementName = "Movement";
    std::string speedName = "Speed";
    std::string attackSpeedName = "AttackSpeed";
    std::string offsetName = "Offset";
    std::vector<std::string> dualAttackStateNames{"Attack.DualAttack0@Character", "Attack.DualAttack1@Character",
                                                  "Attack.DualAttack2@Character"};
    std::vector<std::string> leftAttackStateNames{"LeftHand.Attack0@Character", "LeftHand.Attack1@Character",
                                                  "LeftHand.Attack2@Character"};
    std::vector<std::string> rightAttackStateNames{"RightHand.Attack0@Character", "RightHand.Attack1@Character",
                                                   "RightHand.Attack2@Character"};
    std::string deathStateName = "Base.Death@Player";
    std::string crouchStateName = "Base.Crouch@Player";
    std::string idleStateName = "Base.Idle@Player";
    float deathTransition = 0.125f; ///< cross-fade into idle on recruiting (normalized time)
    float attackTransition = 0;     ///< cross-fade into an attack (normalized time)
    float speed = 1;                ///< "Speed" inside the follow band
    float attackSpeed = 1;
    engine::Ref<engine::Transform> cameraFollowAnchor;
    engine::Ref<engine::Transform> cameraAimAnchor;
    engine::Ref<engine::Transform> lookAtSelf;
    engine::Ref<engine::Transform> lookAt;       ///< follow point and idle look-at point
    engine::Ref<engine::Transform> lookAtParent; ///< pivot the main member turns toward the input
    int aimLayer = 1;
    int leftLayer = 2;
    int rightLayer = 3;
    float minSpeed = 0.2f;  ///< "Speed" of a member maxDistance or more ahead
    float maxSpeed = 5;     ///< "Speed" of a member maxDistance or more behind
    float minDistance = 5;  ///< distance ahead or behind where catching up starts (m)
    float maxDistance = 10; ///< distance where it reaches its limit (m)
    engine::Color neutralColor{0.5f, 0.5f, 0.5f, 1};
    engine::Color playerColor{0, 0, 1, 1};
    float deathDelay = 3; ///< seconds from falling to Death
    engine::Ref<engine::Transform> hips;
    engine::Ref<Ostrane::Runtime::CharacterSystem::Character> character;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::CharacterController> characterController;
    engine::Ref<engine::NavMeshAgent> navMeshAgent;
    engine::Ref<MeshUtility::SkinnedMeshRecolorable> recolorable;
    engine::Ref<PlayerConnector> playerConnector;

private:
    void DeathHandler();
    void SetRagdoll(bool on);
    void SetStaticMeshesVisible(bool visible);
    void SetAttackLayersWeight(float weight);
    void SubscribeDeath();
    void UnsubscribeDeath();

    struct Hashes {
        int vertical = 0, horizontal = 0, movement = 0, speed = 0, attackSpeed = 0, offset = 0;
        std::vector<int> dual;
        int death = 0, crouch = 0, idle = 0;
    } ids_;
    engine::Ref<WeaponSystem::Weapon> weapon_;
    HandAttacks attacks_; ///< left/right state hashes, counters and the next hand
    engine::Vec3 desiredMovement{0};
    bool activated_ = false;
    engine::Vec2 movement_{0};
    engine::Ref<Ostrane::Runtime::CharacterSystem::Character> deathSubscription_;
};

} // namespace Ostrane::Runtime::CharacterSystem
