#pragma once
// Enemy: the body every enemy shares. It holds the health, plays the alternating hit reactions,
// tells its behaviour when the crowd comes within attention distance (onAim) and turns its head to
// the crowd while it is farther. At death it leaves the enemy layers for "Default", hands the body
// to the ragdoll, raises onDeath and takes the death colour after a short wait.
#include "Runtime/CharacterSystem/IDamageable.h"

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/graphics/Gradient.h"

#include <string>

namespace engine {
class Animator;
class CharacterController;
class ParticleSystem;
} // namespace engine

namespace Ostrane::Runtime::MeshUtility {
class SkinnedMeshRecolorable;
}

namespace Ostrane::Runtime::CharacterSystem {

class Enemy : public engine::Component, public IDamageable {
public:
    static constexpr const char* deadLayerName = "Default";

    engine::Event<> onDeath;
    engine::Event<bool> onAim; ///< (the crowd is within attention distance)

    float Health() const { return health_; }
    engine::CharacterController* CharacterController() const { return characterController.Get(); }
    bool Alive() const { return alive; }
    bool IsSeeingPlayer() const { return isSeeingPlayer; }
    /// Stores the value and raises onAim when it changes.
    void SetIsSeeingPlayer(bool value);
    bool IsAlternativeHit() const { return isAlternativeHit; }

    // IDamageable
    engine::Transform* LookAtSelf() const override { return lookAtSelf.Get(); }
    engine::Collider* Collider() const override;
    /// Hurts the enemy; a dead enemy ignores further damage.
    void TakeDamage(float damage) override;
    /// Does nothing: kept for clips that name it.
    void Death() {}

    void OnCreate() override;
    void OnFrame() override;
    void OnIKPass(int layer) override;
    void Fields(engine::FieldVisitor& v) override;

    float maxHealth = 0;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::CharacterController> characterController;
    engine::Ref<engine::Transform> lookAtSelf;
    std::string idleStateName = "Idle@Enemy";
    std::string regularHitStateName = "Hit0@Enemy";
    std::string alternativeHitStateName = "Hit1@Enemy";
    std::string deathStateName = "Death@Enemy";
    std::string hitHorizontalParameterName = "HitHorizontal";
    std::string hitVerticalParameterName = "HitVertical";
    float hitTransition = 0.125f;  ///< cross-fade into a hit state (normalized time)
    float deathTransition = 0.25f; ///< kept for the clips' settings; death uses the ragdoll
    float attentionDistance = 10;  ///< the crowd is seen closer than this (m)
    engine::Ref<engine::ParticleSystem> hitParticles;
    engine::Ref<MeshUtility::SkinnedMeshRecolorable> recolorable;
    engine::Gradient deathGradient; ///< its end colour is the dead body's
    float deathDuration = 0.25f;    ///< seconds from death to the recolouring
    engine::Ref<engine::Transform> hips;

private:
    void Die();
    void RestRagdoll();

    int idleStateId = 0, regularHitStateId = 0, alternativeHitStateId = 0, deathStateId = 0;
    int hitHorizontalParameterId = 0, hitVerticalParameterId = 0;
    float sqrAttentionDistance = 0;
    bool alive = true;
    bool isAlternativeHit = false;
    engine::Vec3 hitDirection{0};
    bool isSeeingPlayer = false;
    float health_ = 0;
};

} // namespace Ostrane::Runtime::CharacterSystem
