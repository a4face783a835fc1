#pragma once
// Runs the real content headless in this process, the way `posse --headless` does: the boot scene,
// the level list, the windows, the level's crowd, a timed script of pointer events.
#include "../support/TempDir.h"

#include "app/posse/LevelLaunch.h"

#include "Framework/WindowsManager/WindowBase.h"
#include "Game/LevelBuilder.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/Host.h"
#include "engine/platform/RunReport.h"
#include "engine/services/Analytics.h"
#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace scenario {

/// Screen positions (pixels, y up) of the boot scene's controls on a 1080x1920 screen.
struct Spot {
    static constexpr float openX = 540, openY = 1000;          // nothing but the touch surface
    static constexpr float debugWinX = 210, debugWinY = 110;   // bottom left
    static constexpr float debugLoseX = 870, debugLoseY = 110; // bottom right
    static constexpr float continueX = 540, continueY = 560;   // result window, either layout
    static constexpr float vibrationX = 960, vibrationY = 1790;
};

/// One run of the game: boot, frames, shutdown. Several runs on one data directory are restarts.
class GameRun {
public:
    /// `script`: the input script's text (see engine/platform/InputScript.h); empty for none.
    /// `scene`: the scene to boot instead of the first of the list (as `--scene`: a level's scene
    /// plays that level in the booted game).
    GameRun(const std::filesystem::path& dataDir, const std::string& script = {}, int width = 1080, int height = 1920,
            const std::string& scene = {}) {
        engine::HostOptions options;
        options.headless = true;
        options.quiet = true;
        options.debug = true; // the scenarios end levels through the debug buttons
        options.contentDir = POSSE_CONTENT_DIR;
        options.dataDir = dataDir.string();
        options.width = width;
        options.height = height;
        options.scene = scene;
        options.prepareBoot = posse::PrepareLevelLaunch; // a level's scene boots the game around it
        if (!script.empty()) {
            scriptFile_ = dataDir / ("input-" + std::to_string(++runs_) + ".txt");
            std::ofstream(scriptFile_) << script;
            options.inputScript = scriptFile_.string();
        }
        host_ = std::make_unique<engine::Host>(options);
    }
    ~GameRun() { Shutdown(); }

    bool Boot() { return booted_ = host_->Boot(); }

    /// Runs headless frames until `seconds` of game time have passed since the boot.
    void RunUntil(double seconds) {
        while (elapsed_ + 1e-9 < seconds) Frame();
    }
    void Frame() {
        const double dt = engine::Host::FixedFrameSeconds();
        host_->Frame(dt);
        elapsed_ += dt;
    }

    /// A clean quit, as closing the game does.
    void Shutdown() {
        if (!booted_) return;
        booted_ = false;
        host_->Shutdown();
    }

    double Elapsed() const { return elapsed_; }
    /// The run report of the world as it is now (docs/run-report.md).
    nlohmann::ordered_json Report() const { return engine::RunReport::Build(host_->Options().seed); }

private:
    static inline int runs_ = 0;
    std::unique_ptr<engine::Host> host_;
    std::filesystem::path scriptFile_;
    double elapsed_ = 0;
    bool booted_ = false;
};

/// A tap (press and release 50 ms later) as one script line pair.
inline std::string Tap(double at, float x, float y, int pointer = 0) {
    return std::to_string(at) + " press " + std::to_string(pointer) + " " + std::to_string(x) + " " +
           std::to_string(y) + "\n" + std::to_string(at + 0.05) + " release " + std::to_string(pointer) + " " +
           std::to_string(x) + " " + std::to_string(y) + "\n";
}

/// The boot scene's object at `path` below the game manager's object (e.g. "Windows/Window_Menu").
inline engine::SceneObject* Find(const std::string& path) {
    for (auto& scene : engine::World::Get().Scenes())
        for (engine::SceneObject* root : scene->Roots())
            if (root->Name() == "GameManager")
                if (engine::Transform* t = root->GetTransform().Find(path)) return &t->Owner();
    return nullptr;
}

/// Whether a window's canvas draws (the window is open).
inline bool WindowOpen(const std::string& name) {
    engine::SceneObject* o = Find("Windows/" + name);
    auto* canvas = o ? o->GetComponent<engine::Canvas>() : nullptr;
    return canvas && canvas->Enabled();
}

/// The scene the level builder's marker lives in ("" before any level).
inline std::string LoadedLevel() {
    LevelBuilder* builder = LevelBuilder::Instance();
    return builder && builder->Level() ? builder->Level()->Owner().Name() : std::string();
}

/// Stored analytics events whose JSON text names the event `name`.
inline std::vector<std::string> Events(const std::string& name) {
    std::vector<std::string> out;
    for (auto& e : engine::Analytics::Instance().StoredEvents(100))
        if (e.find("\"name\":\"" + name + "\"") != std::string::npos) out.push_back(e);
    return out;
}

/// Lines logged exactly as `text`.
inline int Lines(const engine::LogCapture& log, const std::string& text) {
    int n = 0;
    for (auto& e : log.Entries()) n += e.text == text;
    return n;
}

} // namespace scenario
