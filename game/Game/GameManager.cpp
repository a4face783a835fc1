/*
 * Drives a level through loading, menu, play and result. SetUp looks up the saved level and asks
 * the builder to load it; the flow resumes in CharacterSpawnHandler when the crowd registers,
 * which opens the menu or plays at once. GoToResult ends the level, and GoToGamePlay or
 * RestartLevel leads back to SetUp. The flags loading_, levelStarted_ and levelEnded_ carry the
 * phase between these calls, and State() derives its answer from them.
 */
#include "Game/GameManager.h"

#include "Framework/PlayerStats/PlayerStatistics.h"
#include "Framework/WindowsManager/WindowManager.h"
#include "Game/LevelBuilder.h"

#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/services/KeyValueStore.h"

ENGINE_REGISTER_COMPONENT(GameManager, "GameManager")

using Pelkor::PlayerStats::PlayerStatistics;
using Pelkor::WindowsManager::WindowManager;
using Pelkor::WindowsManager::Windows;

namespace {
void ResetEvents() {
    GameManager::LevelStarted.Clear();
    GameManager::LevelStarted.Add([](int) {});
    GameManager::LevelFinished.Clear();
    GameManager::LevelFinished.Add([](bool, int, int) {});
    GameManager::LevelRestart.Clear();
    GameManager::LevelRestart.Add([](int) {});
    GameManager::WinEvent.Clear();
    GameManager::WinEvent.Add([](bool) {});
    // No empty handler is added here, which is why raising this event is guarded by
    // HasSubscribers.
    GameManager::onFrameRateChanged.Clear();
}
// The comma expression fills the events during static initialisation, then registers the same
// function for later resets.
const bool eventsReady = (ResetEvents(), engine::ResetRegistry::Add(ResetEvents));

WindowManager* Windows_() {
    WindowManager* windows = WindowManager::Instance();
    // Callers test for null and skip only the window change, so the rest of the flow goes on.
    if (!windows) engine::Log::Error("GameManager: there is no window manager");
    return windows;
}
} // namespace

void GameManager::Fields(engine::FieldVisitor& v) {
    v("targetFrameRate", targetFrameRate);
    v("_apearsUntil", _apearsUntil);
    v("_apearsOnlyFirstLvlAfterRestart", _apearsOnlyFirstLvlAfterRestart);
    v("_firstGame", _firstGame);
    v("_showResultOverGamePlay", _showResultOverGamePlay);
    v("_restartOnLose", _restartOnLose);
    v("_levelsData", _levelsData);
    v("vibrator", vibrator);
}

void GameManager::OnCreate() {
    (void)eventsReady;
    SingletonComponent::OnCreate();
    if (!IsInstance()) return; // a rejected duplicate takes no part in the flow
    engine::World::Get().MarkSurvivor(Owner());
    engine::Time::SetTargetFrameRate(static_cast<int>(targetFrameRate));
    if (onFrameRateChanged.HasSubscribers()) onFrameRateChanged(targetFrameRate);
    vibrationEnabled = engine::KeyValueStore::Device().GetInt(vibrationKey, 1) > 0;
}

void GameManager::OnStart() {
    if (!IsInstance()) return;
    LevelBuilder* builder = LevelBuilder::Instance();
    if (!builder) {
        engine::Log::Error("GameManager: there is no level builder; no level is loaded");
        return;
    }
    // Subscribed before SetUp asks for a level, so the crowd's announcement cannot be missed.
    builder->onCharacterSpawn += engine::Bind(this, &GameManager::CharacterSpawnHandler);
    subscribed_ = true;
    SetUp();
}

void GameManager::OnDestroy() {
    // A rejected duplicate, or a manager that found no builder, never subscribed and has nothing
    // to remove.
    if (subscribed_)
        if (LevelBuilder* builder = LevelBuilder::Instance())
            builder->onCharacterSpawn -= engine::Bind(this, &GameManager::CharacterSpawnHandler);
    SingletonComponent::OnDestroy();
}

void GameManager::SetUp() {
    if (!_levelsData) {
        engine::Log::Error("GameManager: _levelsData is not set; no level is loaded");
        return;
    }
    auto setting = _levelsData->GetLevel(PlayerStatistics::Level());
    if (!setting) return;
    // Set only once a level was found, so a failed lookup does not leave State() reporting
    // Loading.
    loading_ = true;
    if (LevelBuilder* builder = LevelBuilder::Instance()) builder->SetUpLevel(*setting);
}

void GameManager::CharacterSpawnHandler(Ostrane::Runtime::CharacterSystem::Character&) {
    levelEnded_ = false;
    levelStarted_ = false;
    loading_ = false;
    // With this flag the menu opens for the first crowd only. Otherwise -1 opens it on each level,
    // and another value opens it while the saved level is below it: with 3, level 2 gets the menu
    // and level 3 plays at once.
    if (_apearsOnlyFirstLvlAfterRestart) {
        if (_firstGame) {
            _firstGame = false;
            ShowMenu();
        } else {
            Play();
        }
    } else if (_apearsUntil == -1) {
        ShowMenu();
    } else if (PlayerStatistics::Level() >= _apearsUntil) {
        Play();
    } else {
        ShowMenu();
    }
}

void GameManager::ShowMenu() {
    // Additive, so windows already open stay open alongside the menu.
    if (auto* windows = Windows_()) windows->Show(Windows::Menu, true);
}

void GameManager::MenuHided() { Play(); }

void GameManager::Play() {
    // Set before the event, so LevelStarted handlers already find the level marked as started.
    levelStarted_ = true;
    const int level = PlayerStatistics::Level();
    LevelStarted(level);
    engine::Log::Info("Lvl started {}", level);
}

void GameManager::GoToResult(bool win, int place) {
    if (levelEnded_) {
        engine::Log::Warning("GameManager: the level has already ended; GoToResult({}, {}) is ignored",
                             win ? "True" : "False", place);
        return;
    }
    // Set before the events, so a handler that calls GoToResult again is turned away by the check
    // above.
    levelEnded_ = true;
    // LevelFinished handlers should use the arguments: Won() and Place() still hold earlier values
    // here, and Place() does so during WinEvent as well.
    LevelFinished(win, place, PlayerStatistics::Level());
    won_ = win;
    WinEvent(win);
    place_ = place;
    if (auto* windows = Windows_()) windows->Show(Windows::Result, _showResultOverGamePlay);
    // Comes last, so the event handlers above run with the saved level still the one that ended. A
    // loss keeps the level when `_restartOnLose` is set and advances it otherwise; a win always
    // advances.
    if (!_restartOnLose || win) NextLevel();
}

void GameManager::NextLevel() {
    PlayerStatistics::UpLevel();
    engine::Log::Info("Lvl up to {}", PlayerStatistics::Level());
}

void GameManager::GoToGamePlay() {
    if (auto* windows = Windows_()) windows->Show(Windows::Gameplay, false);
    // Loads whichever level is saved now: the next one after a win, the same one after a loss that
    // did not advance.
    SetUp();
}

void GameManager::RestartLevel() {
    levelEnded_ = true; // a death delay running out during the reload must not end the new level
    LevelRestart(PlayerStatistics::Level());
    if (auto* windows = Windows_()) windows->Show(Windows::Gameplay, false);
    SetUp();
}

void GameManager::SetFrameRate(TargetFrameRate value) {
    // Setting the current rate again raises no event.
    if (value == targetFrameRate) return;
    targetFrameRate = value;
    engine::Time::SetTargetFrameRate(static_cast<int>(value));
    if (onFrameRateChanged.HasSubscribers()) onFrameRateChanged(value);
}

void GameManager::SetVibrationEnabled(bool value) {
    vibrationEnabled = value;
    auto& store = engine::KeyValueStore::Device();
    store.SetInt(vibrationKey, value ? 1 : 0);
    store.Flush();
}

GameManager::LevelState GameManager::State() const {
    // Tested first because the previous level's ended and started flags stay set until the new
    // crowd registers.
    if (loading_) return LevelState::Loading;
    if (levelEnded_) return won_ ? LevelState::Won : LevelState::Lost;
    if (levelStarted_) return LevelState::Playing;
    // Neither started nor ended: a registered crowd means the menu stage, no crowd means still
    // loading.
    return LevelBuilder::Instance() && LevelBuilder::Instance()->Character() ? LevelState::Menu : LevelState::Loading;
}

const char* GameManager::LevelStateName(LevelState state) {
    switch (state) {
    case LevelState::Menu: return "menu";
    case LevelState::Playing: return "playing";
    case LevelState::Won: return "won";
    case LevelState::Lost: return "lost";
    default: return "loading";
    }
}
