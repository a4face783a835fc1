#pragma once
// GameManager: the game flow. It boots the game (frame rate, vibration flag), decides when the start
// menu opens, starts and ends levels, raises the game-wide level events, advances the saved level
// and asks the level builder for the next level's scene.
#include "Framework/Core/Levels/LevelsData.h"
#include "Framework/Vibrator/Vibrator.h"
#include "Game/SingletonComponent.h"
#include "Runtime/CharacterSystem/Character.h"

#include "engine/core/Event.h"
#include "engine/core/Ref.h"

#include <memory>

class GameManager : public SingletonComponent<GameManager> {
public:
    enum class TargetFrameRate { FPS_30 = 30, FPS_60 = 60 };
    /// Where the current level stands, for reports and tools.
    enum class LevelState { Loading, Menu, Playing, Won, Lost };
    static const char* LevelStateName(LevelState state);

    /// Device-store key of the vibration flag (1 on, 0 off; absent means on).
    static constexpr const char* vibrationKey = "vibration_enabled";

    // Game-wide events. The first four always hold one empty handler, so raising needs no check.
    static inline engine::Event<int> LevelStarted;             ///< (level)
    static inline engine::Event<bool, int, int> LevelFinished; ///< (win, place, level)
    static inline engine::Event<int> LevelRestart;             ///< (level)
    static inline engine::Event<bool> WinEvent;                ///< (win)
    static inline engine::Event<TargetFrameRate> onFrameRateChanged;

    /// The start menu reports that a tap hid it: play starts.
    void MenuHided();
    void RestartLevel();
    void GoToGamePlay();
    /// Ends the current level. A level ends once: later calls (a late hit, a death re-raised, a
    /// loss after a win) log a warning and change nothing until the next level's crowd registers.
    void GoToResult(bool win, int place);
    /// Whether the current level has ended (and not yet been replaced by a registered crowd).
    bool LevelEnded() const { return levelEnded_; }
    LevelState State() const;

    bool VibrationEnabled() const { return vibrationEnabled; }
    /// Stores the flag and writes it to the device store at once.
    void SetVibrationEnabled(bool value);
    TargetFrameRate FrameRate() const { return targetFrameRate; }
    void SetFrameRate(TargetFrameRate value);

    engine::Ref<Pelkor::Vibrator::Vibrator> Vibrator() const { return vibrator; }
    bool Won() const { return won_; }
    int Place() const { return place_; }

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override;

    TargetFrameRate targetFrameRate = TargetFrameRate::FPS_60;
    int _apearsUntil = -1;
    bool _apearsOnlyFirstLvlAfterRestart = false;
    bool _firstGame = true;
    bool _showResultOverGamePlay = false;
    bool _restartOnLose = true;
    std::shared_ptr<Pelkor::Core::Levels::LevelsData> _levelsData;
    engine::Ref<Pelkor::Vibrator::Vibrator> vibrator;
    bool vibrationEnabled = true;

private:
    void Play();
    void SetUp();
    void NextLevel();
    void CharacterSpawnHandler(Ostrane::Runtime::CharacterSystem::Character& character);
    void ShowMenu();

    bool won_ = false;
    int place_ = 0;
    bool subscribed_ = false;
    bool levelEnded_ = false;
    bool levelStarted_ = false;
    bool loading_ = false; ///< a level scene was asked for and its crowd has not registered yet
};
