/*
 * Turns a scene name into a load request: the name is checked against the scene list first, then
 * goes to the replacement loader if one is set, else to SceneManager.
 */
#include "Game/LevelSceneLoading.h"

#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/scene/SceneManager.h"

namespace {
LevelSceneLoading::Loader& Override() {
    // Built on first use, so code running during static initialisation also finds it ready.
    static LevelSceneLoading::Loader loader;
    return loader;
}
const bool resetRegistered = engine::ResetRegistry::Add([] { Override() = nullptr; });
} // namespace

void LevelSceneLoading::SetLoader(Loader loader) {
    (void)resetRegistered;
    Override() = std::move(loader);
}

bool LevelSceneLoading::Load(const std::string& sceneName) {
    if (!engine::SceneManager::HasScene(sceneName)) {
        engine::Log::Error("Scene '{}' is not in the scene list; the level is not loaded", sceneName);
        return false;
    }
    engine::Log::Info("Loading level scene '{}'", sceneName);
    if (Override())
        Override()(sceneName);
    else
        engine::SceneManager::LoadScene(sceneName, engine::LoadSceneMode::Replace);
    return true;
}
