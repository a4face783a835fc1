/*
 * Builds the boot scene with the real windows and cameras, and keeps plain pointers to the parts a
 * test wants to press or inspect. The constructor prepares the scene list and a loader that only
 * records names. A test then sets the hooks it needs, calls Boot to wire and activate everything,
 * and calls LevelLoaded to play the arrival of a level. All parts hang under one dormant root, so
 * nothing starts before its fields are set.
 */
#pragma once
// A whole boot scene built in code with the real menu, gameplay and result windows, each on its own
// canvas above the touch surface, and the camera holder with its two cameras.
#include "GameFlowFixture.h"
#include "TouchSurfaceFixture.h"

#include "Framework/CameraSystem/CameraManager.h"
#include "Game/Window_Gameplay.h"
#include "Game/Window_Menu.h"
#include "Game/Window_Result.h"

#include "engine/graphics/Camera.h"
#include "engine/graphics/ParticleSystem.h"

#include <functional>
#include <string>
#include <vector>

namespace gameui {

using Pelkor::WindowsManager::Windows;
using Pelkor::WindowsManager::WindowStates;

/// The boot scene with the real windows. Configure the parts through the hooks before Boot().
struct GameUi : ::testing::Test {
    test::TempDir dir;
    std::vector<std::string> loads;
    // Capturing begins with the fixture, so lines written during Boot are counted as well.
    LogCapture log;

    GameManager* game = nullptr;
    Pelkor::WindowsManager::WindowManager* windows = nullptr;
    TouchSurface touch;
    Pelkor::CameraSystem::CameraManager* cameras = nullptr;
    Camera* gameplayCamera = nullptr;
    Camera* resultCamera = nullptr;

    Window_Menu* menu = nullptr;
    Text* prompt = nullptr;
    Animator* promptAnimator = nullptr;

    Window_Gameplay* gameplay = nullptr;
    Button* restart = nullptr;
    Button* vibration = nullptr;
    Button* debugWin = nullptr;
    Button* debugLose = nullptr;

    Window_Result* result = nullptr;
    SceneObject* winHolder = nullptr;
    SceneObject* loseHolder = nullptr;
    std::vector<ParticleSystem*> winParticles, loseParticles;

    // The hooks default to functions that do nothing, since calling an empty std::function would
    // throw. Each runs while the root is still dormant: the game's before the other parts exist,
    // the menu's and the result's after their own fields are wired.
    std::function<void(GameManager&)> configureGame = [](GameManager&) {};
    std::function<void(Window_Menu&)> configureMenu = [](Window_Menu&) {};
    std::function<void(Window_Result&)> configureResult = [](Window_Result&) {};

    GameUi() {
        // These three names match the list that MakeLevels(3, 0) gives the game manager in Boot. A
        // level whose scene is not listed here would log an error and never reach the loader.
        std::ofstream(dir.Path() / "project.json") << R"({"scenes": ["scenes/Level_0.json", "scenes/Level_1.json",
            "scenes/Level_2.json"]})";
        Content::SetRoot(dir.Path());
        LevelSceneLoading::SetLoader([this](const std::string& name) { loads.push_back(name); });
    }

    void Boot() {
        auto& root = SceneObject::CreateDormant("GameManager");
        game = &root.AddComponent<GameManager>();
        game->_levelsData = test::MakeLevels(3, 0);
        configureGame(*game);
        root.AddComponent<LevelBuilder>();
        touch.Build(root);
        BuildCameras(root);
        auto& ui = Child(root, "Windows");
        // The window manager comes before the three builders, because AddWindow appends each
        // window to its list.
        windows = &ui.AddComponent<Pelkor::WindowsManager::WindowManager>();
        BuildGameplay(ui);
        BuildMenu(ui);
        BuildResult(ui);
        World::Get().Activate(root);
        World::Get().Tick(0); // the windows start; the first level is asked for
    }

    /// What a loaded level does: its crowd registers, which runs the menu rule.
    void LevelLoaded() {
        // Only a crowd is created, without a Level marker, as the menu rule needs no more than the
        // registration.
        auto& o = SceneObject::Create("Level");
        auto& crowd = o.AddComponent<Ostrane::Runtime::CharacterSystem::Character>();
        LevelBuilder::Instance()->RegisterCharacer(crowd);
    }

    /// Log lines that are exactly `text`.
    int Lines(const std::string& text) const {
        // The comparison adds 1 for a match and 0 otherwise. Lines that merely contain the text do
        // not count.
        int n = 0;
        for (auto& e : log.Entries()) n += e.text == text;
        return n;
    }
    static bool CanvasOn(const Pelkor::WindowsManager::WindowBase& w) {
        return w.Owner().GetComponent<Canvas>()->Enabled();
    }
    /// Somewhere on the touch surface that no button covers.
    static constexpr Vec2 kOpenSpace{540, 1000};

private:
    // Adds a window of type W on its own canvas, sets its id and starting state, and puts it on
    // the window manager's list. The state takes effect only when Boot activates the root and
    // ticks.
    template <class W> W& AddWindow(SceneObject& ui, const char* name, Windows id, WindowStates state, int order) {
        auto& canvas = AddCanvas(ui, name, order);
        auto& w = canvas.Owner().AddComponent<W>();
        w.window = id;
        w.state = state;
        // The canvas field is protected: reach it the way scene data does, by its member.
        struct Access : Pelkor::WindowsManager::WindowBase {
            // C++ lets a derived class name a protected base member only through itself, so the
            // pointer is formed as &Access::windowCanvas. Its type is still a pointer to a
            // WindowBase member, which is why it works on any window. No Access object is ever
            // made.
            static Ref<Canvas>& CanvasOf(WindowBase& b) { return b.*(&Access::windowCanvas); }
        };
        Access::CanvasOf(w) = &canvas;
        windows->_windows.push_back(&w);
        return w;
    }

    void BuildCameras(SceneObject& root) {
        auto& holder = Child(root, "Cameras");
        cameras = &holder.AddComponent<Pelkor::CameraSystem::CameraManager>();
        auto& g = Child(holder, "GameplayCamera");
        gameplayCamera = &g.AddComponent<Camera>();
        auto& gData = g.AddComponent<CameraRenderData>();
        auto& r = Child(holder, "ResultCamera");
        resultCamera = &r.AddComponent<Camera>();
        auto& rData = r.AddComponent<CameraRenderData>();
        // The result camera is an overlay, so it is drawn through the stack of the gameplay
        // camera, which is why it is added there.
        rData.renderType = CameraRenderType::Overlay;
        gData.cameraStack.push_back(resultCamera);
        cameras->gameplayCamera = gameplayCamera;
        cameras->resultCamera = resultCamera;
        cameras->gameplayData = &gData;
        cameras->resultData = &rData;
    }

    void BuildMenu(SceneObject& ui) {
        menu = &AddWindow<Window_Menu>(ui, "Menu", Windows::Menu, WindowStates::disabled, 12);
        prompt = &AddLabel(menu->Owner(), "TapPrompt");
        prompt->SetText("TAP TO PLAY");
        promptAnimator = &menu->Owner().AddComponent<Animator>();
        // The animator starts switched off, so a test that finds it enabled knows that something
        // turned it on after the build.
        promptAnimator->SetEnabled(false);
        menu->animator = promptAnimator;
        configureMenu(*menu);
    }

    void BuildGameplay(SceneObject& ui) {
        gameplay = &AddWindow<Window_Gameplay>(ui, "Gameplay", Windows::Gameplay, WindowStates::enabled, 10);
        auto& o = gameplay->Owner();
        gameplay->_levelText = &AddLabel(o, "LevelLabel");
        // These buttons are placed at y 100 and 1700 and the result's at y 400, which leaves
        // kOpenSpace at y 1000 for touches meant to miss them. A button moved there would break
        // those touches.
        restart = &AddButton(o, "Restart", 50, 1700);
        vibration = &AddButton(o, "Vibration", 800, 1700);
        gameplay->vibrationLabel = &AddLabel(vibration->Owner(), "VibrationLabel");
        debugWin = &AddButton(o, "DebugWin", 50, 100);
        debugLose = &AddButton(o, "DebugLose", 800, 100);
        gameplay->restart = restart;
        gameplay->vibration = vibration;
        gameplay->debugWinLevel = debugWin;
        gameplay->debugLoseLevel = debugLose;
    }

    void BuildResult(SceneObject& ui) {
        result = &AddWindow<Window_Result>(ui, "Result", Windows::Result, WindowStates::disabled, 11);
        auto& o = result->Owner();
        // Builds one outcome's holder with its button and two particle systems. The button and the
        // particles go out through the reference parameters, and the holder is returned.
        auto layout = [&](const char* name, std::vector<ParticleSystem*>& particles, Ref<Button>& button) {
            auto& holder = Child(o, name);
            AddFullRect(holder);
            // Both outcomes place their button at the same spot, so which one a press reaches
            // depends on which holder is active.
            button = &AddButton(holder, "Continue", 440, 400);
            for (const char* p : {"Burst", "Sparks"}) {
                auto& ps = Child(holder, p).AddComponent<ParticleSystem>();
                // With playOnAwake off, a system that is playing was started by a call and not by
                // its holder being shown.
                ps.main.playOnAwake = false;
                particles.push_back(&ps);
            }
            return &holder;
        };
        winHolder = layout("Win", winParticles, result->_winButton);
        loseHolder = layout("Lose", loseParticles, result->_loseButton);
        result->_winHolder = winHolder;
        result->_loseHolder = loseHolder;
        result->_scoreTextHolder = &AddLabel(o, "Score");
        // The window gets its own list of the same systems; the fixture's vectors stay behind for
        // the tests to inspect.
        for (auto* p : winParticles) result->winParticles.push_back(p);
        for (auto* p : loseParticles) result->loseParticles.push_back(p);
        configureResult(*result);
    }
};

} // namespace gameui
