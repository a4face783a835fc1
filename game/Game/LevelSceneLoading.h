#pragma once
// How the level builder asks for a level scene: by name from the project's scene list,
// asynchronously, replacing every loaded scene (objects marked to survive stay). The request
// returns at once; the scene's objects arrive as creation hooks in a later frame.
//
// By default the request goes to the engine's SceneManager. SetLoader replaces that (tools, tests
// that play the loaded level themselves). A name missing from the scene list is a logged error
// naming it, and nothing is loaded.
#include <functional>
#include <string>

class LevelSceneLoading {
public:
    using Loader = std::function<void(const std::string& sceneName)>;

    /// Replaces the engine's loader; an empty loader restores it.
    static void SetLoader(Loader loader);
    /// Starts loading `sceneName`; false (logged) when it is not in the scene list.
    static bool Load(const std::string& sceneName);
};
