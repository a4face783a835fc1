/*
 * Searches a sphere around its object on each fixed step and asks the game manager for the winning
 * result once a player is found there.
 */
#include "Runtime/LevelSystem/FinishTrigger.h"

#include "Game/GameManager.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Physics.h"

ENGINE_REGISTER_COMPONENT(Ostrane::Runtime::LevelSystem::FinishTrigger, "Ostrane.Runtime.LevelSystem.FinishTrigger")

namespace Ostrane::Runtime::LevelSystem {

void FinishTrigger::Fields(engine::FieldVisitor& v) {
    v("radius", radius);
    v("playerMask", playerMask);
}

// One slot is enough because a single player decides the finish; the search writes no more
// colliders than fit.
void FinishTrigger::OnCreate() { playerBuffer.assign(1, {}); }

void FinishTrigger::OnFixedStep() {
    colliderCount = engine::Physics::OverlapSphereNonAlloc(GetTransform().Position(), radius, playerBuffer, playerMask);
    if (colliderCount == 0) return;
    engine::SceneObject& found = playerBuffer[0]->Owner();
    if (!found.CompareTag("Player")) {
        engine::Log::Error("Not a player on player's layer " + found.Name());
        return;
    }
    if (GameManager* game = GameManager::Instance())
        game->GoToResult(true, 1);
    else
        engine::Log::Error("FinishTrigger on '{}': there is no game manager to win with", Owner().Name());
    // Switches the trigger off after the first player found, so later steps do not request the
    // result again.
    SetEnabled(false);
}

} // namespace Ostrane::Runtime::LevelSystem
