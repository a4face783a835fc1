#pragma once
// A boot scene built in code: game manager, level builder and window manager with the three
// windows on their own canvases, a level list, a scene list, and a scene loader that records
// requests so a test can play "the level scene finished loading" itself.
#include "Framework/Core/Levels/LevelsData.h"
#include "Framework/PlayerStats/PlayerStatistics.h"
#include "Framework/WindowsManager/WindowManager.h"
#include "Game/GameManager.h"
#include "Game/LevelBuilder.h"
#include "Game/LevelSceneLoading.h"
#include "Runtime/CharacterSystem/Character.h"
#include "Runtime/LevelSystem/Level.h"

#include "../support/TempDir.h"
#include "engine/core/World.h"
#include "engine/scene/Content.h"
#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace test {

inline std::shared_ptr<Pelkor::Core::Levels::LevelsData> MakeLevels(int count, int loopOffset) {
    auto data = std::make_shared<Pelkor::Core::Levels::LevelsData>();
    data->loopOffset = loopOffset;
    for (int i = 0; i < count; ++i) {
        auto s = std::make_shared<Pelkor::Core::Levels::LevelsSetting>();
        s->sceneName = "Level_" + std::to_string(i);
        data->_levels.push_back(s);
    }
    return data;
}

/// A window that counts its Show and Hide calls (and still turns its canvas on and off).
struct CountingWindow : Pelkor::WindowsManager::WindowBase {
    int shows = 0, hides = 0;
    void Show() override {
        ++shows;
        WindowBase::Show();
    }
    void Hide() override {
        ++hides;
        WindowBase::Hide();
    }
    engine::Canvas* Canvas() const { return windowCanvas.Get(); }
    void SetCanvas(engine::Canvas& c) { windowCanvas = &c; }
};

struct GameFlow : ::testing::Test {
    TempDir dir;
    std::vector<std::string> loads;
    std::shared_ptr<Pelkor::Core::Levels::LevelsData> levels = MakeLevels(10, 3);
    GameManager* game = nullptr;
    LevelBuilder* builder = nullptr;
    Pelkor::WindowsManager::WindowManager* windows = nullptr;
    CountingWindow* menu = nullptr;
    CountingWindow* gameplay = nullptr;
    CountingWindow* result = nullptr;

    GameFlow() {
        std::ofstream(dir.Path() / "project.json")
            << R"({"scenes": [{"name": "Boot", "file": "scenes/Boot.json"}, "scenes/Level_0.json",
                  "scenes/Level_1.json", "scenes/Level_2.json", "scenes/Level_3.json", "scenes/Level_4.json",
                  "scenes/Level_5.json", "scenes/Level_6.json", "scenes/Level_7.json", "scenes/Level_8.json",
                  "scenes/Level_9.json"]})";
        engine::Content::SetRoot(dir.Path());
        LevelSceneLoading::SetLoader([this](const std::string& name) { loads.push_back(name); });
    }

    /// Builds the boot scene; `configure` sets the game manager's fields before it is created.
    template <class F> void Boot(F&& configure) {
        using Pelkor::WindowsManager::Windows;
        using Pelkor::WindowsManager::WindowStates;
        auto& root = engine::SceneObject::CreateDormant("GameManager");
        game = &root.AddComponent<GameManager>();
        game->_levelsData = levels;
        configure(*game);
        builder = &root.AddComponent<LevelBuilder>();
        auto& ui = engine::SceneObject::CreateDormant("Windows");
        ui.GetTransform().SetParent(&root.GetTransform(), false);
        windows = &ui.AddComponent<Pelkor::WindowsManager::WindowManager>();
        auto addWindow = [&](const char* name, Windows id, WindowStates state) {
            auto& o = engine::SceneObject::CreateDormant(name);
            o.GetTransform().SetParent(&ui.GetTransform(), false);
            auto& canvas = o.AddComponent<engine::Canvas>();
            auto& w = o.AddComponent<CountingWindow>();
            w.window = id;
            w.state = state;
            w.SetCanvas(canvas);
            windows->_windows.push_back(&w);
            return &w;
        };
        menu = addWindow("Menu", Windows::Menu, WindowStates::disabled);
        gameplay = addWindow("Gameplay", Windows::Gameplay, WindowStates::enabled);
        result = addWindow("Result", Windows::Result, WindowStates::disabled);
        engine::World::Get().Activate(root);
        engine::World::Get().Tick(0); // starts: windows apply their state, the first level is asked for
    }
    void Boot() {
        Boot([](GameManager&) {});
    }

    /// What a loaded level scene does: its marker and its crowd register.
    Ostrane::Runtime::CharacterSystem::Character& LevelLoaded() {
        auto& o = engine::SceneObject::Create("Level");
        o.AddComponent<Ostrane::Runtime::LevelSystem::Level>();
        auto& crowd = o.AddComponent<Ostrane::Runtime::CharacterSystem::Character>();
        LevelBuilder::Instance()->RegisterCharacer(crowd);
        return crowd;
    }

    bool Open(CountingWindow* w) const { return w->state == Pelkor::WindowsManager::WindowStates::enabled; }
};

} // namespace test
