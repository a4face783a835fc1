#include "Game/LevelSceneLoading.h"

#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/scene/ProjectSettings.h"

namespace {
LevelSceneLoading::Loader& CurrentLoader() {
    static LevelSceneLoading::Loader loader;
    return loader;
}
const bool resetRegistered = engine::ResetRegistry::Add([] { CurrentLoader() = nullptr; });
} // namespace

void LevelSceneLoading::SetLoader(Loader loader) {
    (void)resetRegistered;
    CurrentLoader() = std::move(loader);
}

bool LevelSceneLoading::Load(const std::string& sceneName) {
    if (!engine::ProjectSettings::HasScene(sceneName)) {
        engine::Log::Error("Scene '{}' is not in the scene list; the level is not loaded", sceneName);
        return false;
    }
    if (!CurrentLoader()) {
        engine::Log::Error("No scene loader is installed; scene '{}' is not loaded", sceneName);
        return false;
    }
    CurrentLoader()(sceneName);
    return true;
}
