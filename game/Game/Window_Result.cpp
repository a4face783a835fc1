/*
 * Presents the outcome held by the game manager and returns to play through one button. Show
 * switches the cameras, then picks layout, button and particles from Won(); Hide switches the
 * cameras back and unwires the button. OnStart prepares the two cameras when hideGameplay is on.
 * Camera holder and game manager are looked up at each use instead of being stored.
 */
#include "Game/Window_Result.h"

#include "Framework/CameraSystem/CameraManager.h"
#include "Game/GameManager.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/graphics/Camera.h"

ENGINE_REGISTER_COMPONENT(Window_Result, "Window_Result")

using Pelkor::CameraSystem::CameraManager;

namespace {
CameraManager* Cameras(const engine::Component& who) {
    CameraManager* cameras = CameraManager::Instance();
    if (!cameras) engine::Log::Error("Window_Result on '{}': there is no camera holder", who.Owner().Name());
    return cameras;
}

void SetCameraEnabled(const engine::Ref<engine::Camera>& camera, bool on, const char* which) {
    if (camera)
        camera->SetEnabled(on);
    else
        engine::Log::Error("Window_Result: the camera holder has no {} camera", which);
}

void PlayAll(const std::vector<engine::Ref<engine::ParticleSystem>>& systems) {
    for (const auto& system : systems)
        if (system) system->Play(true);
}
} // namespace

void Window_Result::Fields(engine::FieldVisitor& v) {
    WindowBase::Fields(v);
    v("hideGameplay", hideGameplay);
    v("_winHolder", _winHolder);
    v("_winButton", _winButton);
    v("_loseHolder", _loseHolder);
    v("_loseButton", _loseButton);
    v("_scoreTextHolder", _scoreTextHolder);
    v("_scoreText", _scoreText);
    v("winParticles", winParticles);
    v("loseParticles", loseParticles);
}

void Window_Result::OnStart() {
    // Show switches the gameplay camera off in this mode, and an overlay would have no view left
    // to be drawn over.
    if (hideGameplay)
        if (CameraManager* cameras = Cameras(*this)) {
            // The result camera draws on its own instead of as an overlay of the level view.
            if (auto data = cameras->GameplayCameraData()) data->cameraStack.clear();
            if (auto data = cameras->ResultCameraData()) data->renderType = engine::CameraRenderType::Base;
        }
    WindowBase::OnStart();
}

void Window_Result::Show() {
    CameraManager* cameras = Cameras(*this);
    if (cameras) {
        SetCameraEnabled(cameras->ResultCamera(), true, "result");
        if (hideGameplay) SetCameraEnabled(cameras->GameplayCamera(), false, "gameplay");
    }
    WindowBase::Show();
    GameManager* game = GameManager::Instance();
    // Without a manager the outcome is unknown, so layouts, button, particles and score are left
    // alone; by then the base Show has run and the cameras have been handled.
    if (!game) {
        engine::Log::Error("Window_Result on '{}': there is no game manager", Owner().Name());
        return;
    }
    const bool won = game->Won();
    // Both layouts are set on each opening, so one left active by an earlier result is switched
    // off.
    if (_winHolder) _winHolder->SetActive(won);
    if (_loseHolder) _loseHolder->SetActive(!won);
    if (!_winHolder || !_loseHolder)
        engine::Log::Error("Window_Result on '{}' is missing its {} layout", Owner().Name(),
                           !_winHolder ? "win" : "lose");
    // Only the button that matches the outcome is wired, and Hide chooses by the same Won() test.
    engine::Ref<engine::Button>& button = won ? _winButton : _loseButton;
    if (button) {
        button->onClick -= engine::Bind(this, &Window_Result::GoToGamePlay); // never twice
        button->onClick += engine::Bind(this, &Window_Result::GoToGamePlay);
    } else {
        engine::Log::Error("Window_Result on '{}' has no {} button", Owner().Name(), won ? "win" : "lose");
    }
    PlayAll(won ? winParticles : loseParticles);
    // With the default text and a place of 3 this reads "score 3".
    if (_scoreTextHolder)
        _scoreTextHolder->SetText(_scoreText + " " + std::to_string(game->Place()));
    else
        engine::Log::Error("Window_Result on '{}' has no score label", Owner().Name());
}

void Window_Result::Hide() {
    // Mirrors Show: the result camera goes off, and the gameplay camera is switched on only if
    // hideGameplay had it switched off.
    if (CameraManager* cameras = Cameras(*this)) {
        SetCameraEnabled(cameras->ResultCamera(), false, "result");
        if (hideGameplay) SetCameraEnabled(cameras->GameplayCamera(), true, "gameplay");
    }
    WindowBase::Hide();
    GameManager* game = GameManager::Instance();
    engine::Ref<engine::Button>& button = game && game->Won() ? _winButton : _loseButton;
    if (button) button->onClick -= engine::Bind(this, &Window_Result::GoToGamePlay);
}

void Window_Result::OnDestroy() {
    // Both buttons are cleared whatever the outcome was, since a window destroyed while open may
    // not have been through Hide.
    if (_winButton) _winButton->onClick -= engine::Bind(this, &Window_Result::GoToGamePlay);
    if (_loseButton) _loseButton->onClick -= engine::Bind(this, &Window_Result::GoToGamePlay);
}

void Window_Result::GoToGamePlay() {
    if (GameManager* game = GameManager::Instance())
        game->GoToGamePlay();
    else
        engine::Log::Error("Window_Result on '{}': there is no game manager", Owner().Name());
}
