/*
 * Runs an enemy's body from spawn to corpse. Each frame the distance to the crowd becomes a seen
 * or unseen flag, and only a change of that flag is sent out through onAim, while the IK pass
 * reads the same flag to choose whether the head follows the crowd. Damage either plays a hit
 * reaction or, once health is used up, goes through Die() exactly once. The alive flag gates all
 * of this, and OnCreate must run first because it fills the health, the state hashes and the
 * squared distance.
 */
#include "Runtime/CharacterSystem/Enemy.h"

#include "Game/LevelBuilder.h"
#include "Runtime/CharacterSystem/Character.h"
#include "Runtime/CharacterSystem/CharacterAnimator.h"
#include "Runtime/CharacterSystem/Ragdoll.h"
#include "Runtime/MeshUtility/SkinnedMeshRecolorable.h"

#include "engine/animation/Animator.h"
#include "engine/core/DelayRoutine.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/physics/Physics.h"

ENGINE_REGISTER_COMPONENT(Ostrane::Runtime::CharacterSystem::Enemy, "Ostrane.Runtime.CharacterSystem.Enemy")

namespace Ostrane::Runtime::CharacterSystem {
namespace {
Character* Crowd() {
    LevelBuilder* builder = LevelBuilder::Instance();
    return builder ? builder->Character().Get() : nullptr;
}
} // namespace

void Enemy::Fields(engine::FieldVisitor& v) {
    v("maxHealth", maxHealth);
    v("animator", animator);
    v("characterController", characterController);
    v("lookAtSelf", lookAtSelf);
    v("idleStateName", idleStateName);
    v("regularHitStateName", regularHitStateName);
    v("alternativeHitStateName", alternativeHitStateName);
    v("deathStateName", deathStateName);
    v("hitHorizontalParameterName", hitHorizontalParameterName);
    v("hitVerticalParameterName", hitVerticalParameterName);
    v("hitTransition", hitTransition);
    v("deathTransition", deathTransition);
    v("attentionDistance", attentionDistance);
    v("hitParticles", hitParticles);
    v("recolorable", recolorable);
    v("deathGradient", deathGradient);
    v("deathDuration", deathDuration);
    v("hips", hips);
}

engine::Collider* Enemy::Collider() const { return characterController.Get(); }

// Puts the body in its living setup, capsule on and ragdoll off, which is the reverse of what
// Die() does. Without hips the ragdoll is left as it is.
void Enemy::RestRagdoll() {
    if (characterController) characterController->SetEnabled(true);
    if (hips) SetRagdoll(hips->Owner(), false);
}

void Enemy::OnCreate() {
    RestRagdoll();
    alive = true;
    health_ = maxHealth;
    idleStateId = engine::Animator::StringToHash(idleStateName);
    regularHitStateId = engine::Animator::StringToHash(regularHitStateName);
    alternativeHitStateId = engine::Animator::StringToHash(alternativeHitStateName);
    deathStateId = engine::Animator::StringToHash(deathStateName);
    hitHorizontalParameterId = engine::Animator::StringToHash(hitHorizontalParameterName);
    hitVerticalParameterId = engine::Animator::StringToHash(hitVerticalParameterName);
    if (animator) animator->Play(idleStateId, -1, 0);
    // Squared once here so that OnFrame needs no square root. A later change to attentionDistance
    // has no effect until this is computed again.
    sqrAttentionDistance = attentionDistance * attentionDistance;
}

void Enemy::SetIsSeeingPlayer(bool value) {
    // OnFrame calls this every frame, so without this test the listeners would restart their run
    // or idle cross-fade each time.
    if (value == isSeeingPlayer) return;
    isSeeingPlayer = value;
    if (onAim.HasSubscribers()) onAim(value);
}

void Enemy::OnFrame() {
    if (!alive) return;
    Character* crowd = Crowd();
    // With the crowd gone or dead the flag keeps its last value, and no onAim(false) is raised.
    if (!crowd || !crowd->IsAlive()) return;
    const engine::Vec3 d = crowd->GetTransform().Position() - GetTransform().Position();
    // The comparison is strict: at the default distance of 10 the limit is 100, so an offset of
    // (6, 0, 8) is still unseen.
    SetIsSeeingPlayer(d.x * d.x + d.y * d.y + d.z * d.z < sqrAttentionDistance);
}

void Enemy::OnIKPass(int) {
    Character* crowd = Crowd();
    if (!alive || !crowd || !crowd->IsAlive() || !animator) return;
    if (isSeeingPlayer) {
        // While the crowd is seen the head look is released.
        animator->SetLookAtWeight(0);
        return;
    }
    animator->SetLookAtWeight(1, 0.5f, 1, 0, 0.5f);
    const auto& members = crowd->CharacterAnimators();
    CharacterAnimator* first = members.empty() ? nullptr : members.front().Get();
    if (engine::Transform* point = first ? first->LookAtSelf() : nullptr)
        animator->SetLookAtPosition(point->Position());
}

void Enemy::TakeDamage(float damage) {
    if (!alive) return; // a dead body takes no second death
    health_ -= damage;
    // Exactly zero counts as dead: 30 health survives a hit of 29 and dies from one of 30. A
    // killing hit returns here, so no hit reaction is started on a body that Die() has handed to
    // the ragdoll.
    if (health_ <= 0) {
        Die();
        return;
    }
    Character* crowd = Crowd();
    const engine::Vec3 crowdPosition = crowd ? crowd->GetTransform().Position() : engine::Vec3(0);
    hitDirection = GetTransform().InverseTransformVector(crowdPosition);
    if (animator) {
        animator->SetFloat(hitVerticalParameterId, hitDirection.z);
        animator->SetFloat(hitHorizontalParameterId, hitDirection.x);
        animator->CrossFade(isAlternativeHit ? alternativeHitStateId : regularHitStateId, hitTransition);
    }
    if (hitParticles) hitParticles->Play(true);
    // Flipped after use, so the first hit plays the regular state, the second the alternative, and
    // so on.
    isAlternativeHit = !isAlternativeHit;
}

void Enemy::Die() {
    // Cleared before anything else, so code reached from here, including the onDeath listeners,
    // already finds Alive() false.
    alive = false;
    health_ = 0;
    Owner().SetLayer(engine::Layers::NameToLayer(deadLayerName));
    if (hitParticles) hitParticles->Play(true);
    if (animator) animator->SetEnabled(false);
    // The ragdoll takes over. The capsule controller is a collider too: it stays off, or it would
    // push the bones apart until its removal at the end of the frame.
    engine::CharacterController* controller = characterController.Get();
    if (controller) controller->SetEnabled(false);
    SetRagdoll(Owner(), true, controller);
    if (controller) engine::World::Get().Destroy(*controller);
    // The colour changes in one step to the gradient's end, not as a fade. The component is
    // switched off only after this wait.
    StartRoutine(engine::DelayRoutine(deathDuration, [this] {
        if (recolorable) recolorable->RuntimeRecolorBase(0, deathGradient.Evaluate(1));
        SetEnabled(false);
    }));
    // Raised in the same call as the killing hit, without waiting for deathDuration.
    if (onDeath.HasSubscribers()) onDeath();
}

} // namespace Ostrane::Runtime::CharacterSystem
