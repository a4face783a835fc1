/*
 * Drives one crowd member's body: locomotion, aiming, attacks, recruitment and death. A member
 * that already has a crowd is active from OnCreate; one without waits crouched until PlayerConnect
 * puts it in the list. While alive, the fixed step feeds animator parameters from the navigation
 * direction, and the resulting root motion moves the character controller, whose position is fed
 * back to the agent each frame. Damage goes to the crowd, which calls ApplyDeath for a single
 * member or raises onDeath for everyone.
 */
#include "Runtime/CharacterSystem/CharacterAnimator.h"

#include "Game/GameManager.h"
#include "Game/LevelBuilder.h"
#include "Runtime/CharacterSystem/Character.h"
#include "Runtime/CharacterSystem/CharacterAimer.h"
#include "Runtime/CharacterSystem/PlayerConnector.h"
#include "Runtime/CharacterSystem/Ragdoll.h"
#include "Runtime/MeshUtility/SkinnedMeshRecolorable.h"
#include "Runtime/WeaponSystem/Weapon.h"

#include "engine/animation/Animator.h"
#include "engine/core/DelayRoutine.h"
#include "engine/core/EventMethods.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Physics.h"

#include <algorithm>

ENGINE_REGISTER_COMPONENT(Ostrane::Runtime::CharacterSystem::CharacterAnimator,
                          "Ostrane.Runtime.CharacterSystem.CharacterAnimator")

namespace Ostrane::Runtime::CharacterSystem {
namespace {
constexpr float kParameterDamping = 0.1f; ///< damping time of the locomotion parameters (s)

// Keeps the order of the names, so hash i belongs to name i.
std::vector<int> Hash(const std::vector<std::string>& names) {
    std::vector<int> ids;
    ids.reserve(names.size());
    for (auto& n : names) ids.push_back(engine::Animator::StringToHash(n));
    return ids;
}
} // namespace

void CharacterAnimator::Fields(engine::FieldVisitor& v) {
    v("isMain", isMain);
    v("verticalName", verticalName);
    v("horizontalName", horizontalName);
    v("movementName", movementName);
    v("speedName", speedName);
    v("attackSpeedName", attackSpeedName);
    v("offsetName", offsetName);
    v("dualAttackStateNames", dualAttackStateNames);
    v("leftAttackStateNames", leftAttackStateNames);
    v("rightAttackStateNames", rightAttackStateNames);
    v("deathStateName", deathStateName);
    v("crouchStateName", crouchStateName);
    v("idleStateName", idleStateName);
    v("deathTransition", deathTransition);
    v("attackTransition", attackTransition);
    v("speed", speed);
    v("attackSpeed", attackSpeed);
    v("cameraFollowAnchor", cameraFollowAnchor);
    v("cameraAimAnchor", cameraAimAnchor);
    v("lookAtSelf", lookAtSelf);
    v("lookAt", lookAt);
    v("lookAtParent", lookAtParent);
    v("aimLayer", aimLayer);
    v("leftLayer", leftLayer);
    v("rightLayer", rightLayer);
    v("minSpeed", minSpeed);
    v("maxSpeed", maxSpeed);
    v("minDistance", minDistance);
    v("maxDistance", maxDistance);
    v("neutralColor", neutralColor);
    v("playerColor", playerColor);
    v("deathDelay", deathDelay);
    v("hips", hips);
    v("character", character);
    v("animator", animator);
    v("characterController", characterController);
    v("navMeshAgent", navMeshAgent);
    v("recolorable", recolorable);
    v("playerConnector", playerConnector);
}

void CharacterAnimator::Events(engine::EventMethods& e) {
    e("Shoot", &CharacterAnimator::Shoot);
    e("FootL", &CharacterAnimator::FootL);
    e("FootR", &CharacterAnimator::FootR);
}

// The gate for the per-frame, physics, IK and root motion callbacks. It is false for a waiting
// bystander, for a member killed alone, and for everyone as soon as the crowd dies.
bool CharacterAnimator::IsAlive() const { return activated_ && character && character->IsAlive(); }

engine::Collider* CharacterAnimator::Collider() const { return characterController.Get(); }

void CharacterAnimator::OnCreate() {
    // Starts in the animated state: controller on, ragdoll off.
    SetRagdoll(false);
    ids_.vertical = engine::Animator::StringToHash(verticalName);
    ids_.horizontal = engine::Animator::StringToHash(horizontalName);
    ids_.movement = engine::Animator::StringToHash(movementName);
    ids_.speed = engine::Animator::StringToHash(speedName);
    ids_.attackSpeed = engine::Animator::StringToHash(attackSpeedName);
    ids_.offset = engine::Animator::StringToHash(offsetName);
    ids_.dual = Hash(dualAttackStateNames);
    attacks_.leftStates = Hash(leftAttackStateNames);
    attacks_.rightStates = Hash(rightAttackStateNames);
    ids_.death = engine::Animator::StringToHash(deathStateName);
    ids_.crouch = engine::Animator::StringToHash(crouchStateName);
    ids_.idle = engine::Animator::StringToHash(idleStateName);

    animator->SetFloat(ids_.speed, speed);
    animator->SetFloat(ids_.attackSpeed, attackSpeed);
    // A random offset keeps members from moving in lockstep until PlayerConnect spreads the
    // offsets evenly.
    animator->SetFloat(ids_.offset, engine::Random::Range(0.0f, 1.0f));
    SetAttackLayersWeight(0);
    if (navMeshAgent) {
        // The agent only plans. Root motion moves the member and OnFixedStep turns it, so an agent
        // writing the transform as well would fight both.
        navMeshAgent->updatePosition = false;
        navMeshAgent->updateRotation = false;
    }
    if (!character) { // a bystander waiting to be recruited
        animator->Play(ids_.crouch);
        SetStaticMeshesVisible(false);
        // The connector's collider stays off until this member is recruited, when PlayerConnect
        // turns it on.
        if (playerConnector && playerConnector->GetCollider()) playerConnector->GetCollider()->SetEnabled(false);
    } else {
        activated_ = true;
        SubscribeDeath();
    }
}

void CharacterAnimator::OnStart() {
    if (!character) {
        LevelBuilder* builder = LevelBuilder::Instance();
        // The crowd registers with the level builder in its own OnCreate, which may not have run
        // when this member's did, so the lookup waits until here. Knowing the crowd does not
        // activate the member: activated_ stays false until PlayerConnect.
        character = builder ? builder->Character() : nullptr;
        if (recolorable) recolorable->RuntimeRecolorBase(0, neutralColor);
        Owner().SetTag(neutralTagRef);
    }
    // Detached so that the crowd object, which follows the main member, cannot carry this one
    // along on top of its own root motion.
    GetTransform().SetParent(nullptr, true);
}

void CharacterAnimator::OnDestroy() { UnsubscribeDeath(); }

void CharacterAnimator::SubscribeDeath() {
    // A second subscription would run DeathHandler twice for one death, so an existing one is
    // kept.
    if (!character || deathSubscription_) return;
    character->onDeath += engine::Bind(this, &CharacterAnimator::DeathHandler);
    deathSubscription_ = character;
}

void CharacterAnimator::UnsubscribeDeath() {
    // Uses the crowd that was actually subscribed to, not whatever the character field holds now.
    if (deathSubscription_) deathSubscription_->onDeath -= engine::Bind(this, &CharacterAnimator::DeathHandler);
    deathSubscription_ = nullptr;
}

void CharacterAnimator::OnFrame() {
    if (!IsAlive()) return;
    // Only the main member turns the shared pivot; recruits take over its lookAt and lookAtParent
    // and steer by them.
    if (isMain && lookAtParent)
        lookAtParent->SetLocalRotation(
            engine::math::FromToRotation(engine::math::kForward, engine::Vec3(movement_.x, 0, movement_.y)));
    // Tells the agent where root motion has really put the member, since it does not move the
    // transform itself.
    if (navMeshAgent) navMeshAgent->SetNextPosition(GetTransform().Position());
}

void CharacterAnimator::OnFixedStep() {
    if (!IsAlive()) return;
    engine::Transform& self = GetTransform();
    self.SetRotation(character->GetTransform().Rotation());
    // Squared length of the movement input: half a push (0.5, 0) gives 0.25, a full push in any
    // direction gives 1.
    const float input = movement_.x * movement_.x + movement_.y * movement_.y;
    if (navMeshAgent && lookAt) {
        navMeshAgent->SetDestination(lookAt->Position());
        // Turned into the member's own space, so z feeds the forward parameter and x the sideways
        // one.
        desiredMovement = self.InverseTransformDirection(navMeshAgent->DesiredVelocity() * input);
    } else {
        desiredMovement = engine::Vec3(0);
    }
    if (!isMain && lookAtParent) {
        // How far ahead of the pivot (along its facing) this member walks; out of the band it slows
        // down or hurries.
        const float z = lookAtParent->InverseTransformPoint(self.Position()).z;
        using engine::math::InverseLerp;
        using engine::math::Lerp;
        // With minDistance 1 and maxDistance 3, a member 2 ahead gets t = 0.5, halfway from speed
        // to minSpeed. One 2 behind uses the negated limits and lands halfway to maxSpeed. At
        // exactly 0 the parameter keeps its last value.
        if (z > 0)
            animator->SetFloat(ids_.speed, Lerp(speed, minSpeed, InverseLerp(minDistance, maxDistance, z)));
        else if (z < 0)
            animator->SetFloat(ids_.speed, Lerp(speed, maxSpeed, InverseLerp(-minDistance, -maxDistance, z)));
    }
    const float dt = engine::Time::FixedDeltaTime();
    animator->SetFloat(ids_.vertical, desiredMovement.z, kParameterDamping, dt);
    animator->SetFloat(ids_.horizontal, desiredMovement.x, kParameterDamping, dt);
    animator->SetFloat(ids_.movement, input, kParameterDamping, dt);
}

void CharacterAnimator::OnIKPass(int) {
    if (!IsAlive()) return;
    animator->SetLookAtWeight(1, 0.5f, 1);
    CharacterAimer* aimer = character->GetCharacterAimer();
    IDamageable* target = aimer ? aimer->Target() : nullptr;
    // Looks at the aimer's target if it offers a point, otherwise at lookAt; with neither, the
    // last look position stays in place.
    if (engine::Transform* point = target ? target->LookAtSelf() : nullptr)
        animator->SetLookAtPosition(point->Position());
    else if (lookAt)
        animator->SetLookAtPosition(lookAt->Position());
}

void CharacterAnimator::OnRootMotion() {
    if (!IsAlive() || !characterController) return;
    const engine::Vec3 gravity =
        engine::Physics::Gravity() * animator->GravityWeight() * engine::Time::FixedDeltaTime();
    // Moving through the controller lets collisions stop the member; writing the position directly
    // would pass through walls.
    characterController->Move(animator->DeltaPosition() + gravity);
}

void CharacterAnimator::TakeDamage(float damage) {
    if (!character) return;
    // The main member reports an untargeted hit, so a random other member dies in its place and it
    // keeps position 0. The others name themselves and die from their own hits.
    if (isMain)
        character->TakeDamage(damage);
    else
        character->TakeDamage(damage, *this);
}

void CharacterAnimator::AnimateShoot(WeaponSystem::Weapon& sender) {
    // Remembered because the damage is not sent here but later, when Shoot is called.
    weapon_ = &sender;
    if (animator) attacks_.PlayNext(*animator, leftLayer, rightLayer, attackTransition);
}

void CharacterAnimator::Shoot() {
    // Sends damage for the weapon that most recently asked for an attack; before any request there
    // is nothing to send.
    if (weapon_) weapon_->SendDamage();
}

void CharacterAnimator::PlayerConnect() {
    if (playerConnector && playerConnector->GetCollider()) playerConnector->GetCollider()->SetEnabled(true);
    SetStaticMeshesVisible(true);
    animator->CrossFade(ids_.idle, deathTransition);
    SubscribeDeath();
    // Read before ConnectPlayer adds this member, so the front entry is the crowd's existing main
    // member and not the recruit.
    CharacterAnimator* main =
        character && !character->CharacterAnimators().empty() ? character->CharacterAnimators().front().Get() : nullptr;
    if (main) {
        lookAt = main->lookAt;
        lookAtParent = main->lookAtParent;
    }
    if (auto* weapon = Owner().GetComponentInChildren<WeaponSystem::Weapon>(true))
        weapon->Activate();
    else
        engine::Log::Warning("Recruit '{}' has no weapon to activate", Owner().Name());
    // From here on IsAlive can be true and the update callbacks start working, with the look
    // targets already set.
    activated_ = true;
    if (recolorable) recolorable->RuntimeRecolorBase(0, playerColor);
    Owner().SetTag(playerTagRef);
    if (!character) return;
    character->ConnectPlayer(*this);
    const auto& members = character->CharacterAnimators();
    const float n = static_cast<float>(members.size());
    // Runs after joining, so the count includes the recruit. Four members get offsets 0, 0.25, 0.5
    // and 0.75, which spreads their cycles evenly.
    for (size_t i = 0; i < members.size(); ++i)
        if (CharacterAnimator* m = members[i].Get(); m && m->animator)
            m->animator->SetFloat(m->ids_.offset, static_cast<float>(i) / n);
}

void CharacterAnimator::ApplyDeath() {
    // Cleared first because the crowd lives on: its IsAlive alone would keep this member moving.
    activated_ = false;
    DeathHandler();
    // Without this, the crowd's later death would run DeathHandler again on a body that is already
    // down.
    UnsubscribeDeath();
}

void CharacterAnimator::DeathHandler() {
    SetAttackLayersWeight(0);
    // The animator has to stop, or it would keep posing the bones the ragdoll now moves.
    if (animator) animator->SetEnabled(false);
    SetRagdoll(true);
    // The delay leaves time for the fall to be seen before Death ends the level.
    StartRoutine(engine::DelayRoutine(deathDelay, [this] { Death(); }));
}

void CharacterAnimator::Death() {
    // Every member reaches this point after its own delay, but only the main one may end the
    // level, so the result is requested once per crowd.
    if (!isMain) return;
    if (GameManager* game = GameManager::Instance())
        game->GoToResult(false, 1);
    else
        engine::Log::Warning("Crowd member '{}' died with no game manager to end the level", Owner().Name());
}

void CharacterAnimator::SetAttackLayersWeight(float weight) {
    if (!animator) return;
    // Layer indices come from configuration; those the animator does not have are skipped.
    for (int layer : {aimLayer, leftLayer, rightLayer})
        if (layer >= 0 && layer < animator->LayerCount()) animator->SetLayerWeight(layer, weight);
}

void CharacterAnimator::SetRagdoll(bool on) {
    // Controller and ragdoll are never on together, otherwise the controller's shape would collide
    // with the falling body parts.
    if (characterController) characterController->SetEnabled(!on);
    // The namespace is spelled out because the member function of the same name would hide the
    // free one.
    if (hips) CharacterSystem::SetRagdoll(hips->Owner(), on);
}

void CharacterAnimator::SetStaticMeshesVisible(bool visible) {
    // Collected anew on each call, which is fine for creation and recruitment but would allocate
    // every time if used per frame.
    std::vector<engine::MeshRenderer*> renderers;
    Owner().GetComponentsInChildren(renderers, true);
    for (engine::MeshRenderer* r : renderers) r->SetEnabled(visible);
}

} // namespace Ostrane::Runtime::CharacterSystem
