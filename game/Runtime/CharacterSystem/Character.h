#pragma once
// Character: the player's crowd as one damageable group. It owns the ordered member list (member 0
// is the main member for the crowd's whole life), pools the members' health, kills one member when
// a hit crosses the threshold and the whole crowd when only the main member is left, follows the
// main member, and pulls the gameplay camera back as the crowd grows.
#include "Runtime/CharacterSystem/IDamageable.h"

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {
class CharacterController;
class ParticleSystem;
class Rigidbody;
} // namespace engine

namespace Ostrane::Runtime::CharacterSystem {

class CharacterAimer;
class CharacterAnimator;

class Character : public engine::Component, public IDamageable {
public:
    engine::Event<> onDeath;
    engine::Event<float> onDamage; ///< (pooled health after the hit)

    const std::vector<engine::Ref<CharacterAnimator>>& CharacterAnimators() const { return characterAnimators; }
    CharacterAimer* GetCharacterAimer() const { return characterAimer.Get(); }
    engine::Rigidbody* GetRigidbody() const { return rigidbody.Get(); }
    engine::CharacterController* GetCharacterController() const { return characterController.Get(); }
    engine::Transform& CrowdTransform() const { return GetTransform(); }
    float Health() const { return health_; }
    /// Health each member brings (not the pooled maximum).
    float MaxHealth() const { return maxHealth; }
    float KillHealth() const { return killHealth_; }
    bool IsAlive() const { return isAlive_; }
    /// Whether the gameplay camera hangs under the main member's anchor.
    bool HoldsCamera() const;

    // IDamageable: the main member stands for the crowd.
    engine::Transform* LookAtSelf() const override;
    engine::Collider* Collider() const override;
    /// An untargeted hit on the crowd.
    void TakeDamage(float damage) override;
    /// A hit that landed on one given member.
    void TakeDamage(float damage, CharacterAnimator& target);
    /// Kills a random member other than the main one, or the crowd when fewer than two are left.
    void KillPlayer();
    /// Kills `target`, or the crowd when fewer than two members are left.
    void KillPlayer(CharacterAnimator& target);
    void ConnectPlayer(CharacterAnimator& player);

    void OnCreate() override;
    void OnFixedStep() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override;

    std::vector<engine::Ref<CharacterAnimator>> characterAnimators;
    engine::Ref<CharacterAimer> characterAimer;
    engine::Ref<engine::Rigidbody> rigidbody;
    engine::Ref<engine::CharacterController> characterController;
    float maxHealth = 100; ///< health each member brings
    engine::Ref<engine::ParticleSystem> hitParticles;
    float minCrowdCount = 1;  ///< members at which the camera sits at minCameraOffset
    float maxCrowdCount = 20; ///< members at which the camera sits at maxCameraOffset
    engine::Vec3 minCameraOffset{0, 5, -14};
    engine::Vec3 maxCameraOffset{0, 7, -20};

private:
    CharacterAnimator* Main() const;
    void Hit(float damage, CharacterAnimator* target);
    void Die();
    void ApplyCameraOffset();
    void ReturnCamera();
    void LevelEndHandler(bool, int, int);
    void LevelRestartHandler(int);

    float health_ = 0;
    float killHealth_ = 0;
    bool isAlive_ = true;
    bool subscribed_ = false;
};

} // namespace Ostrane::Runtime::CharacterSystem
