/*
 * Keeps the play overlay in step with the game through two process-wide events. The LevelStarted
 * and LevelFinished handlers hand over to each other: each removes itself, sets the restart
 * button's visibility and subscribes the other. OnStart opens that cycle with the button hidden,
 * and a restart press steps back to waiting for the next start. The restart and vibration buttons
 * are wired once in OnCreate, whereas the debug buttons are wired in Show and unwired in Hide. The
 * vibration setting itself is held by the game manager.
 */
#include "Game/Window_Gameplay.h"

#include "Framework/PlayerStats/PlayerStatistics.h"
#include "Game/GameManager.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/DebugControls.h"
#include "engine/ui/Graphic.h"

#include <cstdint>
#include <string>

ENGINE_REGISTER_COMPONENT(Window_Gameplay, "Window_Gameplay")

using Pelkor::PlayerStats::PlayerStatistics;

namespace {
/// Subscribes once: a handler already on the event is not added a second time (a restart pressed
/// while the finish handler waits would otherwise stack another one per restart).
template <class E, class H> void SubscribeOnce(E& event, const H& handler) {
    // Removing first is what makes the add unique. It relies on a freshly bound handler comparing
    // equal to the stored one when object and method match, as do the other removals in this
    // class.
    event -= handler;
    event += handler;
}

GameManager* Game(const engine::Component& who) {
    // Looked up on each use and may be null, so callers test the result; the error is logged here
    // to save them doing so.
    GameManager* game = GameManager::Instance();
    if (!game) engine::Log::Error("Window_Gameplay on '{}': there is no game manager", who.Owner().Name());
    return game;
}
} // namespace

void Window_Gameplay::Fields(engine::FieldVisitor& v) {
    WindowBase::Fields(v);
    v("debugWinLevel", debugWinLevel);
    v("debugLoseLevel", debugLoseLevel);
    v("_levelText", _levelText);
    v("restart", restart);
    v("vibration", vibration);
    v("onColor", onColor);
    v("offColor", offColor);
    v("vibrationLabel", vibrationLabel);
}

// Wires the buttons that do not depend on Show and Hide. A missing one is logged and the rest is
// still set up.
void Window_Gameplay::OnCreate() {
    if (restart)
        restart->onClick += engine::Bind(this, &Window_Gameplay::RestartHandler);
    else
        engine::Log::Error("Window_Gameplay on '{}' has no restart button", Owner().Name());
    if (vibration)
        vibration->onClick += engine::Bind(this, &Window_Gameplay::VibrationHandler);
    else
        engine::Log::Error("Window_Gameplay on '{}' has no vibration button", Owner().Name());
    // Players do not see the debug buttons; they stay wired whenever the window opens all the same.
    if (!engine::DebugControls::Shown())
        for (engine::Button* debug : {debugWinLevel.Get(), debugLoseLevel.Get()})
            if (debug) debug->Owner().SetActive(false);
}

void Window_Gameplay::OnStart() {
    WindowBase::OnStart();
    if (GameManager* game = Game(*this)) ShowVibration(game->VibrationEnabled());
    SetRestartVisible(false);
    SubscribeOnce(GameManager::LevelStarted, engine::Bind(this, &Window_Gameplay::LevelStartedHandler));
}

void Window_Gameplay::OnDestroy() {
    // The game events are process-wide: they must not keep a handler of a destroyed window.
    GameManager::LevelStarted -= engine::Bind(this, &Window_Gameplay::LevelStartedHandler);
    GameManager::LevelFinished -= engine::Bind(this, &Window_Gameplay::LevelFinishedHandler);
}

void Window_Gameplay::Show() {
    WindowBase::Show();
    if (debugWinLevel) SubscribeOnce(debugWinLevel->onClick, engine::Bind(this, &Window_Gameplay::GoToResultWin));
    if (debugLoseLevel) SubscribeOnce(debugLoseLevel->onClick, engine::Bind(this, &Window_Gameplay::GoToResultFail));
    // Stored levels count from 0, so level 0 reads "LEVEL 1". Widening to 64 bits before adding
    // keeps a 32-bit maximum from overflowing.
    if (_levelText)
        _levelText->SetText("LEVEL " + std::to_string(int64_t{PlayerStatistics::Level()} + 1));
    else
        engine::Log::Error("Window_Gameplay on '{}' has no level label", Owner().Name());
}

void Window_Gameplay::Hide() {
    if (debugWinLevel) debugWinLevel->onClick -= engine::Bind(this, &Window_Gameplay::GoToResultWin);
    if (debugLoseLevel) debugLoseLevel->onClick -= engine::Bind(this, &Window_Gameplay::GoToResultFail);
    WindowBase::Hide();
}

void Window_Gameplay::LevelStartedHandler(int) {
    GameManager::LevelStarted -= engine::Bind(this, &Window_Gameplay::LevelStartedHandler);
    SetRestartVisible(true);
    SubscribeOnce(GameManager::LevelFinished, engine::Bind(this, &Window_Gameplay::LevelFinishedHandler));
}

void Window_Gameplay::LevelFinishedHandler(bool, int, int) {
    GameManager::LevelFinished -= engine::Bind(this, &Window_Gameplay::LevelFinishedHandler);
    SetRestartVisible(false);
    SubscribeOnce(GameManager::LevelStarted, engine::Bind(this, &Window_Gameplay::LevelStartedHandler));
}

void Window_Gameplay::RestartHandler() {
    SetRestartVisible(false);
    // Subscribed before RestartLevel, so a start raised during that call would not be missed. A
    // waiting finish handler is left in place, and the next LevelStartedHandler keeps it single.
    SubscribeOnce(GameManager::LevelStarted, engine::Bind(this, &Window_Gameplay::LevelStartedHandler));
    if (GameManager* game = Game(*this)) game->RestartLevel();
}

void Window_Gameplay::GoToResultWin() {
    if (GameManager* game = Game(*this)) game->GoToResult(true, 1);
}

void Window_Gameplay::GoToResultFail() {
    if (GameManager* game = Game(*this)) game->GoToResult(false, 1);
}

void Window_Gameplay::VibrationHandler() {
    GameManager* game = Game(*this);
    if (!game) return;
    game->SetVibrationEnabled(!game->VibrationEnabled());
    // Read back from the manager, so the label shows what it holds rather than what was asked for.
    ShowVibration(game->VibrationEnabled());
}

void Window_Gameplay::ShowVibration(bool on) {
    if (vibrationLabel)
        vibrationLabel->SetText(std::string("Vibration: ") + (on ? "On" : "Off"));
    else
        engine::Log::Error("Window_Gameplay on '{}' has no vibration label", Owner().Name());
    // Label and tint are handled apart: after a missing label is logged, the button is still
    // tinted.
    engine::Graphic* tinted = vibration ? vibration->TargetGraphic() : nullptr;
    if (tinted)
        tinted->SetColor(on ? onColor : offColor);
    else
        engine::Log::Error("Window_Gameplay on '{}': the vibration button has no target graphic", Owner().Name());
}

// Acts on the button's scene object. Without a button it does nothing, as OnCreate has already
// logged that.
void Window_Gameplay::SetRestartVisible(bool visible) {
    if (restart) restart->Owner().SetActive(visible);
}
