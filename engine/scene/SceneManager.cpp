/*
 * Loads scenes by name, either at once or from a queue served in the LoadScenes phase. Both ways
 * end in LoadSceneNow, which builds the new objects dormant, unloads the old scenes if asked to,
 * and then activates the new objects in a fresh scene. The queue and the loaded event share one
 * state object.
 */
#include "engine/scene/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/SceneFile.h"

#include <deque>

namespace engine {
namespace {

struct Request {
    std::string name;
    LoadSceneMode mode;
    long frame; // frame in which it was asked for; served in a later one
};

struct State {
    std::deque<Request> queue;
    Event<Scene&> loaded;
};
State& S() {
    static State s;
    return s;
}

// A reset drops the waiting requests and also the handlers added to SceneLoaded.
const bool g_reset = ResetRegistry::Add([] { S() = State{}; });
ENGINE_REGISTER_SYSTEM(Phase::LoadScenes, 0, [] { SceneManager::ServeDueLoads(); })

long CurrentFrame() { return static_cast<long>(Time::FrameCount()); }

bool CheckListed(std::string_view name) {
    if (ProjectSettings::HasScene(name)) return true;
    Log::Error("Scene '{}' is not in the scene list of project.json", name);
    return false;
}

} // namespace

void SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    if (!CheckListed(name)) return;
    // The name is copied because the caller's view may be gone by the time the request is served.
    S().queue.push_back({std::string(name), mode, CurrentFrame()});
}

bool SceneManager::LoadSceneNow(std::string_view name, LoadSceneMode mode) {
    if (!CheckListed(name)) return false;
    const std::string path = ProjectSettings::ScenePath(name);
    std::vector<SceneObject*> roots;
    std::string error;
    if (!SceneFile::Build(path, roots, error)) {
        Log::Error("Scene '{}' was not loaded: {}", name, error);
        return false;
    }
    World& world = World::Get();
    if (mode == LoadSceneMode::Replace) {
        // A separate list of pointers, so unloading can change the world's own list without
        // upsetting the loop.
        std::vector<Scene*> replaced = LoadedScenes();
        for (Scene* s : replaced) world.UnloadScene(*s);
    }
    Scene& scene = world.CreateScene(std::string(name));
    // Set before the roots are activated, so hooks that ask for the active scene get the new one.
    world.SetActiveScene(&scene);
    for (SceneObject* root : roots) world.Activate(*root, &scene);
    World::Guarded(nullptr, "SceneLoaded", [&] { S().loaded.Invoke(scene); });
    return true;
}

void SceneManager::ServeDueLoads() {
    // A request made in frame 10 stays queued while this is 10 and is served once it is 11 or
    // more.
    const long now = CurrentFrame();
    // Requests made while serving (from OnCreate of a new scene) wait for the next frame.
    while (!S().queue.empty() && S().queue.front().frame < now) {
        // Taken off the queue before loading, since hooks run by the load may add requests.
        Request r = std::move(S().queue.front());
        S().queue.pop_front();
        LoadSceneNow(r.name, r.mode);
    }
}

bool SceneManager::HasScene(std::string_view name) { return ProjectSettings::HasScene(name); }

std::vector<Scene*> SceneManager::LoadedScenes() {
    std::vector<Scene*> out;
    for (const auto& s : World::Get().Scenes())
        if (!s->IsSurvivorScene()) out.push_back(s.get());
    return out;
}

int SceneManager::SceneCount() { return static_cast<int>(LoadedScenes().size()); }

Scene* SceneManager::FindScene(std::string_view name) {
    for (Scene* s : LoadedScenes())
        if (s->Name() == name) return s;
    return nullptr;
}

size_t SceneManager::PendingLoads() { return S().queue.size(); }

Event<Scene&>& SceneManager::SceneLoaded() { return S().loaded; }

} // namespace engine
