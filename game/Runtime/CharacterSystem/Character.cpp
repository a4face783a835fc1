/*
 * Keeps the crowd's pooled health, member list and camera in step. Damage from either TakeDamage
 * overload goes through Hit, which decides whether a member dies; KillPlayer then removes one
 * member, or ends the crowd through Die when too few are left. Recruits enter through
 * ConnectPlayer, which raises health and threshold together. The camera is borrowed from the
 * CameraManager in OnCreate and handed back on level end, restart or destruction.
 */
#include "Runtime/CharacterSystem/Character.h"

#include "Framework/CameraSystem/CameraManager.h"
#include "Game/GameManager.h"
#include "Game/LevelBuilder.h"
#include "Runtime/CharacterSystem/CharacterAimer.h"
#include "Runtime/CharacterSystem/CharacterAnimator.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>

ENGINE_REGISTER_COMPONENT(Ostrane::Runtime::CharacterSystem::Character, "Ostrane.Runtime.CharacterSystem.Character")

using Pelkor::CameraSystem::CameraManager;

namespace Ostrane::Runtime::CharacterSystem {
namespace {
engine::Transform* GameplayCameraTransform() {
    CameraManager* cameras = CameraManager::Instance();
    engine::Camera* camera = cameras ? cameras->GameplayCamera().Get() : nullptr;
    return camera ? &camera->GetTransform() : nullptr;
}
} // namespace

void Character::Fields(engine::FieldVisitor& v) {
    v("characterAnimators", characterAnimators);
    v("characterAimer", characterAimer);
    v("rigidbody", rigidbody);
    v("characterController", characterController);
    v("maxHealth", maxHealth);
    v("hitParticles", hitParticles);
    v("minCrowdCount", minCrowdCount);
    v("maxCrowdCount", maxCrowdCount);
    v("minCameraOffset", minCameraOffset);
    v("maxCameraOffset", maxCameraOffset);
}

CharacterAnimator* Character::Main() const {
    return characterAnimators.empty() ? nullptr : characterAnimators.front().Get();
}

void Character::OnCreate() {
    CharacterAnimator* main = Main();
    if (!main) {
        engine::Log::Error("Crowd '{}' has no members", Owner().Name());
        return;
    }
    engine::Transform* camera = GameplayCameraTransform();
    // The camera has to hang under the anchor before ApplyCameraOffset runs, since that does
    // nothing unless HoldsCamera is true.
    if (camera && main->CameraFollowAnchor()) camera->SetParent(main->CameraFollowAnchor(), true);
    GameManager::LevelFinished += engine::Bind(this, &Character::LevelEndHandler);
    GameManager::LevelRestart += engine::Bind(this, &Character::LevelRestartHandler);
    // Records that the handlers were added, because OnCreate can return early without members and
    // OnDestroy must then remove nothing.
    subscribed_ = true;
    ApplyCameraOffset();
    // Aimed after the offset is applied, as the look direction depends on the camera's final
    // position.
    if (camera && main->CameraAimAnchor()) camera->LookAt(*main->CameraAimAnchor(), engine::math::kUp);
    if (LevelBuilder* builder = LevelBuilder::Instance())
        builder->RegisterCharacer(*this);
    else
        engine::Log::Error("Crowd '{}' has no level builder to register with", Owner().Name());
    main->isMain = true;
    health_ = maxHealth * static_cast<float>(characterAnimators.size());
}

void Character::OnDestroy() {
    if (subscribed_) {
        GameManager::LevelFinished -= engine::Bind(this, &Character::LevelEndHandler);
        GameManager::LevelRestart -= engine::Bind(this, &Character::LevelRestartHandler);
        subscribed_ = false;
    }
    // A scene replaced without a level end must not take the long-lived camera with it.
    if (HoldsCamera()) ReturnCamera();
}

void Character::OnFixedStep() {
    // The crowd object has no motion of its own here; it copies the main member, so anything
    // measured from the crowd's transform follows that member.
    if (CharacterAnimator* main = Main()) GetTransform().SetPosition(main->GetTransform().Position());
}

bool Character::HoldsCamera() const {
    engine::Transform* camera = GameplayCameraTransform();
    CharacterAnimator* main = Main();
    return camera && main && main->CameraFollowAnchor() && camera->Parent() == main->CameraFollowAnchor();
}

void Character::ApplyCameraOffset() {
    if (!HoldsCamera()) return; // after the level ended the camera belongs to the holder again
    float span = maxCrowdCount - minCrowdCount;
    // With the default limits of 1 and 20, five members give t = 4/19, about 0.21, and an offset
    // near (0, 5.42, -15.26). Equal limits would divide by zero, so they give t = 0.
    float t = span != 0 ? (static_cast<float>(characterAnimators.size()) - minCrowdCount) / span : 0.0f;
    // Crowds outside the configured limits stay at the nearest end offset.
    t = std::clamp(t, 0.0f, 1.0f);
    GameplayCameraTransform()->SetLocalPosition(minCameraOffset + (maxCameraOffset - minCameraOffset) * t);
}

void Character::ReturnCamera() {
    engine::Transform* camera = GameplayCameraTransform();
    CameraManager* cameras = CameraManager::Instance();
    if (camera && cameras) camera->SetParent(&cameras->GetTransform(), true);
}

void Character::LevelEndHandler(bool, int, int) { ReturnCamera(); }
void Character::LevelRestartHandler(int) { ReturnCamera(); }

engine::Transform* Character::LookAtSelf() const {
    CharacterAnimator* main = Main();
    return main ? main->LookAtSelf() : nullptr;
}

engine::Collider* Character::Collider() const {
    CharacterAnimator* main = Main();
    return main ? main->Collider() : nullptr;
}

void Character::TakeDamage(float damage) { Hit(damage, nullptr); }
void Character::TakeDamage(float damage, CharacterAnimator& target) { Hit(damage, &target); }

// One hit kills at most one member. With three members of 100 health each, a pool of 210 and a
// threshold of 200, a hit of 20 leaves 190, so one member dies and the threshold drops to 100. The
// comparison is strict: landing exactly on 200 kills nobody.
void Character::Hit(float damage, CharacterAnimator* target) {
    health_ -= damage;
    if (onDamage.HasSubscribers()) onDamage(health_);
    if (health_ < killHealth_) {
        if (target)
            KillPlayer(*target);
        else
            KillPlayer();
    }
    // Computed after the kill, so it counts the members that remain.
    killHealth_ = maxHealth * static_cast<float>(characterAnimators.size() - 1);
    if (hitParticles) hitParticles->Play(true);
}

void Character::Die() {
    // Cleared before the event goes out, so members that react to onDeath already see the crowd as
    // dead.
    isAlive_ = false;
    if (onDeath.HasSubscribers()) onDeath();
}

void Character::KillPlayer() {
    const int count = static_cast<int>(characterAnimators.size());
    if (count < 2) {
        Die();
        return;
    }
    // Positions 1 .. count-2: never the main member, and with three or more never the last one.
    const int index = engine::Random::Range(1, count - 1);
    // Copied out before the erase, which drops the list's own reference to the member.
    engine::Ref<CharacterAnimator> chosen = characterAnimators[static_cast<size_t>(index)];
    characterAnimators.erase(characterAnimators.begin() + index);
    if (chosen) chosen->ApplyDeath();
    ApplyCameraOffset();
}

void Character::KillPlayer(CharacterAnimator& target) {
    if (characterAnimators.size() < 2) {
        Die();
        return;
    }
    target.ApplyDeath();
    auto it = std::find(characterAnimators.begin(), characterAnimators.end(), &target);
    if (it != characterAnimators.end()) characterAnimators.erase(it);
}

void Character::ConnectPlayer(CharacterAnimator& player) {
    // Added at the end, so member 0 stays the main member.
    characterAnimators.emplace_back(&player);
    // A recruit arrives with full health. Pool and threshold both rise with it, so recruiting
    // alone never brings a kill closer.
    health_ += maxHealth;
    killHealth_ = maxHealth * static_cast<float>(characterAnimators.size() - 1);
    ApplyCameraOffset();
}

} // namespace Ostrane::Runtime::CharacterSystem
