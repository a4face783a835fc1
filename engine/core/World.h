#pragma once
// World: the process-wide runtime. It owns scenes and objects, runs the frame in a fixed order,
// defers destruction to the end of the frame and resumes routines.
//
// One frame, `World::Get().Tick(realSeconds)`:
//   1. systems of phase LoadScenes (finish due scene loads)
//   2. OnStart of components that need it
//   3. fixed steps while the accumulator holds a step (capped per frame):
//      OnFixedStep → phase FixedAnimation → phase FixedPhysics → phase FixedTriggers
//   4. phase Input (pointer events)      5. phase Navigation
//   6. OnFrame                           7. routines resume
//   8. OnLateFrame                       9. deferred destruction
//  10. phase Render
// Engine modules add their work to a phase with `ENGINE_REGISTER_SYSTEM` (see the end of this file).
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class Phase { LoadScenes, FixedAnimation, FixedPhysics, FixedTriggers, Input, Navigation, Render, Count };

class World {
public:
    static World& Get();

    /// Runs one frame of `realSeconds` of wall time (0 is allowed: no fixed step may run).
    void Tick(double realSeconds);

    /// Adds a system function to a phase; systems of a phase run in order of `order`, then addition.
    /// Systems are process-wide (modules add them once from static initialisers).
    static void AddSystem(Phase phase, int order, std::function<void()> fn);

    // Scenes.
    Scene& CreateScene(std::string name);
    /// The scene that receives new objects made without a parent (the last one loaded).
    Scene* ActiveScene() const { return activeScene_; }
    void SetActiveScene(Scene* scene) { activeScene_ = scene; }
    Scene& SurvivorScene() { return *scenes_.front(); }
    const std::vector<std::unique_ptr<Scene>>& Scenes() const { return scenes_; }
    /// Runs OnDisable and OnDestroy of every object of `scene` now, then deletes them and the scene
    /// (the survivor scene is only emptied).
    void UnloadScene(Scene& scene);

    /// Makes a dormant object tree live in `scene` (or the active scene): OnCreate, OnEnable in
    /// hierarchy order, after every object of the tree exists.
    void Activate(SceneObject& root, Scene* scene = nullptr);
    /// Keeps the object (and its children) through scene loads.
    void MarkSurvivor(SceneObject& object);

    /// Deferred destruction: the object keeps working until the end of this frame.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);
    /// Immediate destruction of a dormant object tree (templates, failed loads).
    void DestroyDormant(SceneObject& object);

    /// Every live component in creation order (for systems that scan components).
    const std::vector<Component*>& LiveComponents() const { return components_; }
    /// Finds a live object by name in the loaded scenes (first root-first match), or null.
    SceneObject* FindObject(std::string_view name) const;

    // Routines.
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutines(const Component& owner);
    size_t RoutineCount() const { return routines_.size(); }

    /// Runs `fn` inside the dispatcher's guard: an exception is logged naming `component` and its
    /// object and the hook; the frame goes on. Returns false when it threw.
    template <class F> static bool Guarded(const Component* component, const char* hook, F&& fn) {
        try {
            fn();
            return true;
        } catch (const std::exception& e) {
            ReportException(component, hook, e.what());
        } catch (...) {
            ReportException(component, hook, "unknown exception");
        }
        return false;
    }
    static void ReportException(const Component* component, const char* hook, const char* what);

    /// Drops every object, scene and routine without running hooks (tests, shutdown).
    void Reset();
    bool ShuttingDown() const { return resetting_; }

    // Called by SceneObject/Component.
    void OnComponentAttached(Component& c);
    void RefreshActive(SceneObject& object);
    void SetComponentEnabled(Component& c, bool enabled);
    /// `wasRoot`: it had no parent before (so it is on a scene's root list).
    void Reparented(SceneObject& object, Scene* scene, bool wasRoot);

private:
    World();
    struct RoutineState {
        uint32_t id;
        Component* owner;
        uint32_t ownerIndex, ownerGeneration;
        Routine::Handle handle;
    };

    void RunFixedStep();
    void CallStarts();
    template <class F> void ForEachRunning(const char* hook, uint8_t unusedBit, F&& f);
    void ResumeRoutines();
    void FlushDestroyed();
    void NotifyEnable(Component& c);
    void NotifyDisable(Component& c);
    void UpdateActive(SceneObject& o, bool parentActive);
    void CollectTree(SceneObject& root, std::vector<SceneObject*>& out);
    void SetSceneOfTree(SceneObject& root, Scene* scene);
    void DestroyNow(std::vector<SceneObject*>& tree);
    void DeleteObject(SceneObject* object);
    bool StepRoutine(RoutineState& r);
    void DropAllRoutines(); ///< at a reset: every routine destroyed, none resumed
    void RunSystems(Phase phase);

    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    int nextSceneHandle_ = 1;
    std::vector<std::unique_ptr<SceneObject>> objects_; // every object, live or dormant
    std::vector<Component*> components_;                // live components, creation order
    // Per step hook (fixed step, frame, late frame): the live components that may use it, in
    // creation order; one that turns out not to is dropped after the pass that called it.
    static constexpr int kStepHooks = 3;
    static constexpr size_t HookIndex(uint8_t unusedBit) {
        return unusedBit == Component::kFixedStepHook ? 0 : unusedBit == Component::kFrameHook ? 1 : 2;
    }
    std::vector<Component*> hookUsers_[kStepHooks];
    std::vector<Component*> startQueue_;
    std::vector<SceneObject*> destroyObjects_;
    std::vector<Component*> destroyComponents_;
    std::vector<RoutineState> routines_;
    uint32_t nextRoutineId_ = 1;
    uint32_t runningRoutine_ = 0; // id of the routine being resumed
    bool stopRunning_ = false;    // it asked to be stopped while running
    double accumulator_ = 0;
    bool resetting_ = false;
    bool componentsDirty_ = false;
    friend class SceneObject;
};

} // namespace engine

/// Adds a system (any callable) to a phase at an order, once per process, from a static
/// initialiser; systems of one phase run by order, then in registration order:
///   ENGINE_REGISTER_SYSTEM(Phase::Navigation, 0, [] { NavigationWorld::Get().Update(Time::DeltaTime()); })
#define ENGINE_REGISTER_SYSTEM_CAT2(a, b) a##b
#define ENGINE_REGISTER_SYSTEM_CAT(a, b) ENGINE_REGISTER_SYSTEM_CAT2(a, b)
#define ENGINE_REGISTER_SYSTEM(phase, order, ...)                                                                    \
    namespace {                                                                                                      \
    const bool ENGINE_REGISTER_SYSTEM_CAT(registered_system_,                                                        \
                                          __LINE__) = (::engine::World::AddSystem(phase, order, __VA_ARGS__), true); \
    }
