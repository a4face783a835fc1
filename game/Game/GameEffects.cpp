/*
 * Turns game events into SetVFX calls on the pool. OnStart subscribes to the win event and the
 * builder's crowd announcement; CrowdSpawned then follows the current crowd through crowd_ and
 * members_, which DamageHandler and OnFixedStep rely on. OnDestroy undoes the subscriptions.
 */
#include "Game/GameEffects.h"

#include "Game/GameManager.h"
#include "Game/LevelBuilder.h"
#include "Runtime/CharacterSystem/CharacterAnimator.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(GameEffects, "GameEffects")

void GameEffects::Fields(engine::FieldVisitor& v) {
    v("vfx", vfx);
    v("winPoint", winPoint);
    v("winEffect", winEffect);
    v("recruitEffect", recruitEffect);
    v("hitEffect", hitEffect);
}

void GameEffects::OnStart() {
    GameManager::WinEvent += engine::Bind(this, &GameEffects::WinHandler);
    builder_ = LevelBuilder::Instance();
    if (builder_) builder_->onCharacterSpawn += engine::Bind(this, &GameEffects::CrowdSpawned);
    subscribed_ = true;
}

void GameEffects::OnDestroy() {
    // Without a completed OnStart there is nothing to detach.
    if (!subscribed_) return;
    GameManager::WinEvent -= engine::Bind(this, &GameEffects::WinHandler);
    if (builder_) builder_->onCharacterSpawn -= engine::Bind(this, &GameEffects::CrowdSpawned);
    if (crowd_) crowd_->onDamage -= engine::Bind(this, &GameEffects::DamageHandler);
    subscribed_ = false;
}

void GameEffects::CrowdSpawned(Ostrane::Runtime::CharacterSystem::Character& crowd) {
    // Leaves the previous crowd before following the new one, so its hits no longer spray and a
    // crowd announced twice is not subscribed twice.
    if (crowd_) crowd_->onDamage -= engine::Bind(this, &GameEffects::DamageHandler);
    crowd_ = &crowd;
    crowd.onDamage += engine::Bind(this, &GameEffects::DamageHandler);
    // Members present at the announcement are counted here and so get no recruit effect.
    members_ = crowd.CharacterAnimators().size();
}

void GameEffects::DamageHandler(float) {
    if (!vfx || !crowd_) return;
    if (engine::Transform* at = crowd_->LookAtSelf()) vfx->SetVFX(at->Position(), hitEffect);
}

void GameEffects::OnFixedStep() {
    if (!crowd_ || !vfx) return;
    const auto& members = crowd_->CharacterAnimators();
    // With 3 members counted and 5 in the list, the effects appear at indices 3 and 4.
    for (size_t i = members_; i < members.size(); ++i)
        if (members[i]) vfx->SetVFX(members[i]->GetTransform().Position(), recruitEffect);
    members_ = members.size(); // deaths shrink the list; the next recruit is counted from there
}

void GameEffects::WinHandler(bool win) {
    if (!win) return;
    if (!vfx || !winPoint) {
        engine::Log::Warning("GameEffects on '{}' has no effects pool or win point", Owner().Name());
        return;
    }
    vfx->SetVFX(winPoint->Position(), winEffect);
}
