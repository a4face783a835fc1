/*
 * Takes a run from its options to a loaded first scene, stopping at the first step that fails. The
 * order matters: the content root is set before the project settings are read, and those are
 * loaded before analytics and the scene list use them.
 */
#include "engine/platform/BootScene.h"

#include "engine/core/Log.h"
#include "engine/platform/AnalyticsBoot.h"
#include "engine/scene/Content.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/SceneManager.h"

#include <filesystem>

namespace engine {

#ifndef POSSE_CONTENT_DIR
#define POSSE_CONTENT_DIR "content"
#endif

bool LoadBootScene(HostOptions& options) {
    std::filesystem::path root = options.contentDir.empty() ? POSSE_CONTENT_DIR : options.contentDir;
    if (!std::filesystem::is_directory(root)) {
        Log::Error("Content folder '{}' not found", root.string());
        return false;
    }
    Content::SetRoot(root);
    if (!ProjectSettings::Load()) return false;                             // logged
    if (!ConfigureAnalytics(options.analyticsEndpoint)) return false;       // logged
    if (options.prepareBoot && !options.prepareBoot(options)) return false; // logged
    // Copied only after the hook has run, because the hook may have changed the scene in these
    // same options.
    std::string scene = options.scene;
    if (scene.empty()) {
        if (ProjectSettings::Scenes().empty()) {
            Log::Error("The scene list in '{}' is empty", (root / "project.json").string());
            return false;
        }
        // The first entry is the default, so reordering the scene list changes what a plain run
        // boots.
        scene = ProjectSettings::Scenes().front().name;
    }
    if (!SceneManager::LoadSceneNow(scene)) return false; // logged: file, object and field
    Log::Info("Booted scene '{}'", scene);
    return true;
}

} // namespace engine
