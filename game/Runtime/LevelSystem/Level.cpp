/*
 * Registers a level with the level builder singleton at creation; when no builder exists it logs
 * an error and leaves the level unregistered.
 */
#include "Runtime/LevelSystem/Level.h"

#include "Game/LevelBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(Ostrane::Runtime::LevelSystem::Level, "Ostrane.Runtime.LevelSystem.Level")

namespace Ostrane::Runtime::LevelSystem {

void Level::OnCreate() {
    LevelBuilder* builder = LevelBuilder::Instance();
    if (!builder) {
        engine::Log::Error("Level '{}' has no level builder to register with", Owner().Name());
        return;
    }
    builder->RegisterLevel(*this);
}

} // namespace Ostrane::Runtime::LevelSystem
