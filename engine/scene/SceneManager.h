#pragma once
// Scene loading by name from the project's scene list (ProjectSettings).
//
// LoadScene queues a request; requests are served in order in a later frame, at the start of the
// frame (Phase::LoadScenes). A load first builds the new scene dormant. If that fails, the error
// (file, object, field) is logged and the running game is left exactly as it was. Otherwise every
// object of the replaced scenes gets OnDisable and OnDestroy before any object of the new scene
// gets OnCreate; objects marked to survive (World::MarkSurvivor) stay. The new scene becomes the
// active scene and SceneLoaded is raised with it.
#include "engine/core/Event.h"
#include "engine/core/Scene.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LoadSceneMode { Replace, Additive };

class SceneManager {
public:
    /// Queues a load for a later frame. A name missing from the scene list is a logged error.
    static void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Replace);
    /// Loads at once (boot, tests, tools). False (logged) when the name is unknown or the data bad.
    static bool LoadSceneNow(std::string_view name, LoadSceneMode mode = LoadSceneMode::Replace);

    /// Whether a name is in the project's scene list.
    static bool HasScene(std::string_view name);
    /// Loaded scenes, not counting the survivor scene.
    static int SceneCount();
    static std::vector<Scene*> LoadedScenes();
    static Scene* FindScene(std::string_view name);
    /// Requests not served yet.
    static size_t PendingLoads();

    /// Raised after a scene finished loading (its objects' OnCreate and OnEnable have run).
    static Event<Scene&>& SceneLoaded();

    /// Serves the due requests; the world runs it in Phase::LoadScenes.
    static void ServeDueLoads();
};

} // namespace engine
