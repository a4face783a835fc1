/*
 * Splits a level change in two: BuildLevel only starts the load, and the Register methods later
 * record and announce what arrived.
 */
#include "Game/LevelBuilder.h"

#include "Game/LevelSceneLoading.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(LevelBuilder, "LevelBuilder")

void LevelBuilder::SetUpLevel(const Pelkor::Core::Levels::LevelsSetting& levelSettings) { BuildLevel(levelSettings); }

void LevelBuilder::BuildLevel(const Pelkor::Core::Levels::LevelsSetting& levelSettings) {
    LevelSceneLoading::Load(levelSettings.SceneName());
}

void LevelBuilder::RegisterLevel(Ostrane::Runtime::LevelSystem::Level& level) {
    level_ = &level;
    if (onLevelSpawn.HasSubscribers()) onLevelSpawn(level);
}

void LevelBuilder::RegisterCharacer(Ostrane::Runtime::CharacterSystem::Character& character) {
    // Stored before the event, so a handler that calls Character() gets the new crowd.
    character_ = &character;
    if (onCharacterSpawn.HasSubscribers()) onCharacterSpawn(character);
}
