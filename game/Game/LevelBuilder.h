#pragma once
// LevelBuilder: loads a level's scene by name and announces what the loaded scene holds: its level
// marker and the player crowd. The rest of the game reaches the crowd through Character().
#include "Framework/Core/Levels/LevelsSetting.h"
#include "Game/SingletonComponent.h"
#include "Runtime/CharacterSystem/Character.h"
#include "Runtime/LevelSystem/Level.h"

#include "engine/core/Event.h"
#include "engine/core/Ref.h"

class LevelBuilder : public SingletonComponent<LevelBuilder> {
public:
    engine::Event<Ostrane::Runtime::LevelSystem::Level&> onLevelSpawn;
    engine::Event<Ostrane::Runtime::CharacterSystem::Character&> onCharacterSpawn;

    /// The last registered level marker (empty once destroyed).
    engine::Ref<Ostrane::Runtime::LevelSystem::Level> Level() const { return level_; }
    /// The last registered crowd (empty once destroyed).
    engine::Ref<Ostrane::Runtime::CharacterSystem::Character> Character() const { return character_; }

    void SetUpLevel(const Pelkor::Core::Levels::LevelsSetting& levelSettings);
    /// Starts loading the level's scene, replacing the loaded scenes; returns at once.
    void BuildLevel(const Pelkor::Core::Levels::LevelsSetting& levelSettings);

    void RegisterLevel(Ostrane::Runtime::LevelSystem::Level& level);
    void RegisterCharacer(Ostrane::Runtime::CharacterSystem::Character& character);

private:
    engine::Ref<Ostrane::Runtime::LevelSystem::Level> level_;
    engine::Ref<Ostrane::Runtime::CharacterSystem::Character> character_;
};
