#include "Game/GameEffects.h"

#include "Game/GameManager.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(GameEffects, "GameEffects")

void GameEffects::Fields(engine::FieldVisitor& v) {
    v("vfx", vfx);
    v("winPoint", winPoint);
    v("winEffect", winEffect);
}

void GameEffects::OnStart() {
    GameManager::WinEvent += engine::Bind(this, &GameEffects::WinHandler);
    subscribed_ = true;
}

void GameEffects::OnDestroy() {
    if (subscribed_) GameManager::WinEvent -= engine::Bind(this, &GameEffects::WinHandler);
    subscribed_ = false;
}

void GameEffects::WinHandler(bool win) {
    if (!win) return;
    if (!vfx || !winPoint) {
        engine::Log::Warning("GameEffects on '{}' has no effects pool or win point", Owner().Name());
        return;
    }
    vfx->SetVFX(winPoint->Position(), winEffect);
}
