/*
 * Owns the objects and scenes, calls the component hooks and drives each frame. Tick updates the
 * shared TimeState, then runs pending starts, zero or more fixed steps, the frame hooks and the
 * routines, carries out queued destruction and ends with the render systems. Activation goes down
 * the hierarchy through UpdateActive, which calls NotifyEnable or NotifyDisable for the components
 * of an object whose state changed. Live objects are destroyed through queues that FlushDestroyed
 * works off; raw pointers in the component, hook and start lists must be dropped there before the
 * memory goes.
 */
#include "engine/core/World.h"

#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"

#include <algorithm>
#include <array>

namespace engine {
namespace {

struct SystemEntry {
    Phase phase;
    int order;
    int seq;
    std::function<void()> fn;
};

std::vector<SystemEntry>& Systems() {
    static std::vector<SystemEntry> systems;
    return systems;
}

const bool g_resetWorld = ResetRegistry::Add([] { World::Get().Reset(); });

} // namespace

World& World::Get() {
    static World world;
    return world;
}

// The survivor scene is there from the start, with handle 0 and in the first slot; Reset builds it
// again.
World::World() { scenes_.push_back(std::make_unique<Scene>("Survivors", 0)); }

void World::AddSystem(Phase phase, int order, std::function<void()> fn) {
    auto& s = Systems();
    s.push_back({phase, order, static_cast<int>(s.size()), std::move(fn)});
    // Comparing only phase and then order leaves ties to the stable sort, so systems with equal
    // keys run in the order they were added.
    std::stable_sort(s.begin(), s.end(), [](const SystemEntry& a, const SystemEntry& b) {
        return a.phase != b.phase ? a.phase < b.phase : a.order < b.order;
    });
}

void World::RunSystems(Phase phase) {
    for (auto& s : Systems())
        if (s.phase == phase) Guarded(nullptr, "system", s.fn);
}

void World::ReportException(const Component* c, const char* hook, const char* what) {
    if (c)
        Log::Error("Exception in {}.{} on '{}': {}", c->TypeName(), hook, c->Owner().Name(), what);
    else
        Log::Error("Exception in engine {}: {}", hook, what);
}

// ---- scenes and activation ----

Scene& World::CreateScene(std::string name) {
    scenes_.push_back(std::make_unique<Scene>(std::move(name), nextSceneHandle_++));
    return *scenes_.back();
}

void World::Activate(SceneObject& root, Scene* scene) {
    if (!scene) scene = activeScene_;
    if (!scene) {
        scene = &CreateScene("Untitled");
        activeScene_ = scene;
    }
    // The whole tree is given its scene and loses its dormant flag before any hook runs, so a hook
    // on the root already sees its children in the scene.
    std::vector<SceneObject*> tree;
    CollectTree(root, tree);
    for (SceneObject* o : tree) {
        o->dormant_ = false;
        o->scene_ = scene;
    }
    if (!root.GetTransform().Parent()) scene->roots_.push_back(&root);
    bool parentActive = true;
    // Under an inactive parent the tree joins the scene but runs no hooks until the parent becomes
    // active.
    if (Transform* p = root.GetTransform().Parent()) parentActive = p->Owner().ActiveInHierarchy();
    UpdateActive(root, parentActive);
}

// The whole hierarchy moves with its root, whichever member was passed. Active state stays as it
// was, so no hook runs.
void World::MarkSurvivor(SceneObject& object) {
    SceneObject& root = object.GetTransform().Root().Owner();
    if (root.dormant_ || root.scene_ == &SurvivorScene()) return;
    if (root.scene_) {
        auto& roots = root.scene_->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), &root), roots.end());
    }
    std::vector<SceneObject*> tree;
    CollectTree(root, tree);
    for (SceneObject* o : tree) o->scene_ = &SurvivorScene();
    SurvivorScene().roots_.push_back(&root);
}

void World::Reparented(SceneObject& object, Scene* scene, bool wasRoot) {
    if (object.dormant_) return;
    // Leave the old root list (only a root is on one), join the new scene.
    if (wasRoot)
        for (auto& s : scenes_) {
            auto& roots = s->roots_;
            roots.erase(std::remove(roots.begin(), roots.end(), &object), roots.end());
        }
    if (!scene) scene = activeScene_;
    SetSceneOfTree(object, scene);
    if (!object.GetTransform().Parent() && scene) scene->roots_.push_back(&object);
    Transform* p = object.GetTransform().Parent();
    // The new parent may be active where the old one was not, so hooks may run here, after links,
    // scene and root lists are in place.
    UpdateActive(object, p ? p->Owner().ActiveInHierarchy() : true);
}

void World::SetSceneOfTree(SceneObject& root, Scene* scene) {
    root.scene_ = scene;
    for (Transform* c : root.GetTransform().Children()) SetSceneOfTree(c->Owner(), scene);
}

void World::CollectTree(SceneObject& root, std::vector<SceneObject*>& out) {
    out.push_back(&root);
    for (Transform* c : root.GetTransform().Children()) CollectTree(c->Owner(), out);
}

SceneObject* World::FindObject(std::string_view name) const {
    for (auto& s : scenes_)
        for (SceneObject* root : s->roots_) {
            std::vector<SceneObject*> tree;
            const_cast<World*>(this)->CollectTree(*root, tree);
            for (SceneObject* o : tree)
                if (o->Name() == name && !o->pendingDestroy_) return o;
        }
    return nullptr;
}

// ---- enable, disable, activation ----

void World::NotifyEnable(Component& c) {
    SceneObject& o = *c.owner_;
    if (o.dormant_ || !o.activeInHierarchy_ || c.pendingDestroy_) return;
    // OnCreate runs once, on the first activation of the object, even for a disabled component,
    // since enabled_ is tested only further down.
    if (!c.created_) {
        c.created_ = true;
        components_.push_back(&c);
        for (auto& list : hookUsers_) list.push_back(&c); // until its first call shows otherwise
        Guarded(&c, "OnCreate", [&] { c.OnCreate(); });
        if (!o.activeInHierarchy_ || c.pendingDestroy_) return; // OnCreate may deactivate
    }
    if (c.enabled_ && !c.enableNotified_) {
        // Set before the hook: an OnEnable that disables its own component then gets its matching
        // OnDisable, and a nested call does not enable twice.
        c.enableNotified_ = true;
        Guarded(&c, "OnEnable", [&] { c.OnEnable(); });
        if (!c.started_) startQueue_.push_back(&c);
    }
}

void World::NotifyDisable(Component& c) {
    // OnDisable answers only an earlier OnEnable, so a component that was never enabled gets none.
    if (!c.enableNotified_) return;
    c.enableNotified_ = false;
    Guarded(&c, "OnDisable", [&] { c.OnDisable(); });
}

void World::OnComponentAttached(Component& c) { NotifyEnable(c); }

void World::SetComponentEnabled(Component& c, bool enabled) {
    if (c.enabled_ == enabled) return;
    // On an inactive object this only stores the flag; UpdateActive leads to OnEnable once the
    // object becomes active.
    c.enabled_ = enabled;
    if (enabled)
        NotifyEnable(c);
    else
        NotifyDisable(c);
}

void World::RefreshActive(SceneObject& object) {
    if (object.dormant_) return;
    Transform* p = object.GetTransform().Parent();
    UpdateActive(object, p ? p->Owner().ActiveInHierarchy() : true);
}

void World::UpdateActive(SceneObject& o, bool parentActive) {
    if (o.dormant_) return;
    bool now = parentActive && o.activeSelf_;
    bool was = o.activeInHierarchy_;
    // Stored before the hooks, which may read it or call SetActive again; the checks below look at
    // the stored value, not at now.
    o.activeInHierarchy_ = now;
    if (now && !was) {
        // Index loop: OnCreate/OnEnable may add components.
        for (size_t i = 0; i < o.components_.size(); ++i) {
            if (!o.activeInHierarchy_) break;
            NotifyEnable(*o.components_[i]);
        }
    } else if (!now && was) {
        for (size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            StopRoutines(c);
            NotifyDisable(c);
        }
    }
    // Children follow unless a hook changed this object's state again.
    // A copy of the children, since a hook may re-parent; on the stack for the usual few.
    bool childParentActive = o.activeInHierarchy_;
    const std::vector<Transform*>& children = o.GetTransform().Children();
    constexpr size_t kFew = 16;
    if (children.size() <= kFew) {
        std::array<Transform*, kFew> copy{};
        const size_t n = children.size();
        std::copy(children.begin(), children.end(), copy.begin());
        for (size_t i = 0; i < n; ++i) UpdateActive(copy[i]->Owner(), childParentActive);
        return;
    }
    std::vector<Transform*> copy = children;
    for (Transform* c : copy) UpdateActive(c->Owner(), childParentActive);
}

// ---- destruction ----

void World::Destroy(SceneObject& object) {
    if (object.pendingDestroy_) return;
    if (object.dormant_ && !object.scene_) {
        Log::Warning("Destroying the dormant object '{}' is not allowed; ignored", object.Name());
        return;
    }
    object.pendingDestroy_ = true;
    destroyObjects_.push_back(&object);
}

void World::Destroy(Component& component) {
    // A transform is refused without a message, because transform_ and GetTransform need it for as
    // long as the object lives.
    if (component.pendingDestroy_ || dynamic_cast<Transform*>(&component)) return;
    if (component.owner_->dormant_ && !component.owner_->scene_) {
        Log::Warning("Destroying a component of the dormant object '{}' is not allowed; ignored",
                     component.Owner().Name());
        return;
    }
    destroyComponents_.push_back(&component);
    // Marked at flush time: it keeps working until the end of the frame.
}

// No hook runs and the memory goes at once, unlike the queued path. The tree is collected before
// any object is deleted, since the walk reads the links.
void World::DestroyDormant(SceneObject& object) {
    std::vector<SceneObject*> tree;
    CollectTree(object, tree);
    object.GetTransform().DetachFromParent();
    for (SceneObject* o : tree) {
        o->pendingDestroy_ = true;
        for (auto& c : o->components_) c->pendingDestroy_ = true;
    }
    for (SceneObject* o : tree) DeleteObject(o);
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](auto& p) { return !p; }), objects_.end());
}

void World::DeleteObject(SceneObject* object) {
    for (auto& c : object->components_) c->InvalidateHandles();
    object->InvalidateHandles();
    for (auto& p : objects_)
        if (p.get() == object) {
            p.reset();
            break;
        }
}

void World::DestroyNow(std::vector<SceneObject*>& tree) {
    // Marking the whole tree first makes Destroy return early when a hook calls it on any object
    // of the tree.
    for (SceneObject* o : tree) o->pendingDestroy_ = true;
    // The OnDisable calls for the whole tree come before the first OnDestroy of the next loop, so
    // they still see the tree's other components before their teardown.
    for (SceneObject* o : tree)
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            StopRoutines(c);
            NotifyDisable(c);
        }
    for (SceneObject* o : tree)
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            // An object that was never active had no OnCreate, so its components get no OnDestroy
            // either.
            if (c.created_ && !c.pendingDestroy_) Guarded(&c, "OnDestroy", [&] { c.OnDestroy(); });
            // Marked after its own hook, so lookups still find the component while OnDestroy runs.
            c.pendingDestroy_ = true;
        }
    // A destroyed root leaves its scene's root list in FlushDestroyed, all of a batch in one pass.
    tree.front()->GetTransform().DetachFromParent();
    for (SceneObject* o : tree) {
        o->activeInHierarchy_ = false;
        for (auto& c : o->components_) c->InvalidateHandles();
        o->InvalidateHandles();
    }
    componentsDirty_ = true;
}

void World::FlushDestroyed() {
    // OnDestroy may destroy more; loop until nothing is pending.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        std::vector<SceneObject*> objects;
        // Swapping empties the queues, so what the hooks destroy is collected for the next round
        // and does not change the list being walked.
        objects.swap(destroyObjects_);
        std::vector<Component*> comps;
        comps.swap(destroyComponents_);
        std::vector<SceneObject*> dead;
        for (SceneObject* o : objects) {
            if (o->IsDestroyedHandle()) continue; // already gone with a parent
            std::vector<SceneObject*> tree;
            CollectTree(*o, tree);
            DestroyNow(tree);
            dead.insert(dead.end(), tree.begin(), tree.end());
        }
        std::vector<std::pair<SceneObject*, Component*>> deadComps;
        for (Component* c : comps) {
            // Skips a component that went with its object above, or that was queued twice in this
            // batch.
            if (c->IsDestroyedHandle() || c->pendingDestroy_) continue;
            StopRoutines(*c);
            NotifyDisable(*c);
            if (c->created_) Guarded(c, "OnDestroy", [&] { c->OnDestroy(); });
            c->pendingDestroy_ = true;
            c->InvalidateHandles();
            deadComps.push_back({c->owner_, c});
            componentsDirty_ = true;
        }
        // The lists are cleaned while the components still exist, because gone reads
        // pendingDestroy_ from each; the owners free them below.
        if (componentsDirty_) {
            auto gone = [](Component* c) { return c->pendingDestroy_; };
            components_.erase(std::remove_if(components_.begin(), components_.end(), gone), components_.end());
            for (auto& list : hookUsers_) list.erase(std::remove_if(list.begin(), list.end(), gone), list.end());
            startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(), gone), startQueue_.end());
            componentsDirty_ = false;
        }
        for (auto [owner, c] : deadComps) {
            auto& list = owner->components_;
            Component* target = c; // a plain name: not every compiler captures structured bindings yet
            list.erase(std::remove_if(list.begin(), list.end(), [target](auto& p) { return p.get() == target; }),
                       list.end());
        }
        // One pass each over the root lists and the objects, not one per destroyed object: unloading
        // a scene stays linear in its size. Only the objects destroyed above have dead handles here
        // (dormant ones are deleted at once).
        if (!dead.empty()) {
            auto gone = [](SceneObject* o) { return o->IsDestroyedHandle(); };
            for (auto& scene : scenes_)
                scene->roots_.erase(std::remove_if(scene->roots_.begin(), scene->roots_.end(), gone),
                                    scene->roots_.end());
            objects_.erase(
                std::remove_if(objects_.begin(), objects_.end(), [&](auto& p) { return !p || gone(p.get()); }),
                objects_.end());
        }
    }
}

void World::UnloadScene(Scene& scene) {
    std::vector<SceneObject*> roots = scene.roots_;
    for (SceneObject* r : roots) {
        if (r->IsDestroyedHandle()) continue;
        // Queued without Destroy's early return, so a root may be listed twice; FlushDestroyed
        // skips the second entry by its dead handle.
        r->pendingDestroy_ = true;
        destroyObjects_.push_back(r);
    }
    FlushDestroyed();
    if (scene.IsSurvivorScene()) return; // emptied, but it always exists
    if (activeScene_ == &scene) activeScene_ = nullptr;
    scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.get() == &scene; }),
                  scenes_.end());
    // The last scene in the list becomes active; a size of 1 means that only the survivor scene is
    // left.
    if (!activeScene_ && scenes_.size() > 1) activeScene_ = scenes_.back().get();
}

// ---- the frame ----

template <class F> void World::ForEachRunning(const char* hook, uint8_t unusedBit, F&& f) {
    // The hook's list holds the components not yet seen to leave it unused, in creation order.
    std::vector<Component*>& users = hookUsers_[HookIndex(unusedBit)];
    const size_t n = users.size(); // components made by the calls wait for the next pass
    bool dropped = false;
    for (size_t i = 0; i < n && i < users.size(); ++i) { // (a scene unloaded by a hook shortens it)
        Component* c = users[i];
        // Tested right before the call, since an earlier hook in this pass may have disabled,
        // deactivated or destroyed the component.
        if ((c->unusedHooks_ & unusedBit) || !c->started_ || !c->enabled_ || !c->owner_->activeInHierarchy_ ||
            c->IsDestroyedHandle())
            continue;
        Guarded(c, hook, [&] { f(*c); });
        dropped = dropped || (c->unusedHooks_ & unusedBit);
    }
    if (dropped) {
        // Dropped after the loop, so indices stay put during it. NotifyEnable lists a component
        // only once, so a dropped one does not come back for this hook.
        auto unused = [unusedBit](Component* c) { return (c->unusedHooks_ & unusedBit) != 0; };
        users.erase(std::remove_if(users.begin(), users.end(), unused), users.end());
    }
}

void World::CallStarts() {
    // An index loop over the live size: components enabled by an OnStart are appended and start in
    // this same pass.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i];
        if (c->started_ || c->IsDestroyedHandle() || !c->IsActiveAndEnabled()) continue;
        // Set first, so a disable and enable inside OnStart does not queue it again.
        c->started_ = true;
        Guarded(c, "OnStart", [&] { c->OnStart(); });
    }
    // Components that were disabled before starting are queued again when enabled.
    startQueue_.clear();
}

void World::RunFixedStep() {
    TimeState& ts = Time::State();
    // While set, Time::DeltaTime and Time::Elapsed return the fixed values, also inside the
    // fixed-phase systems.
    ts.inFixedStep = true;
    ts.fixedTime += ts.fixedDeltaTime;
    ForEachRunning("OnFixedStep", Component::kFixedStepHook, [](Component& c) { c.OnFixedStep(); });
    RunSystems(Phase::FixedAnimation);
    RunSystems(Phase::FixedPhysics);
    RunSystems(Phase::FixedTriggers);
    ts.inFixedStep = false;
}

void World::Tick(double realSeconds) {
    TimeState& ts = Time::State();
    if (realSeconds < 0) realSeconds = 0;
    // The cap bounds the fixed steps after a long stall: a 1 s frame at the defaults gives 0.3333
    // s of game time, thus 16 or 17 steps of 0.02 s, while unscaledTime still gains the full
    // second.
    double capped = std::min(realSeconds, static_cast<double>(ts.maximumDeltaTime));
    ts.unscaledDeltaTime = static_cast<float>(capped);
    ts.unscaledTime += realSeconds;
    ts.deltaTime = static_cast<float>(capped * ts.timeScale);
    ts.time += ts.deltaTime;
    ts.frameCount++;

    RunSystems(Phase::LoadScenes);
    CallStarts();

    accumulator_ += ts.deltaTime;
    const double step = ts.fixedDeltaTime;
    // With steps of 0.02 a frame of 0.05 runs two and carries about 0.01 over. The tiny tolerance
    // keeps rounding from putting a due step off to the next frame.
    while (accumulator_ + 1e-9 >= step && step > 0) {
        accumulator_ -= step;
        // A component enabled in the previous step (a pooled bullet fired from an animation event)
        // starts now and takes part in this one, not only in the next frame's steps.
        CallStarts();
        RunFixedStep();
    }

    RunSystems(Phase::Input);
    RunSystems(Phase::Navigation);
    // Catches components enabled by the fixed steps and the systems above, so that they start
    // before their first OnFrame.
    CallStarts();
    ForEachRunning("OnFrame", Component::kFrameHook, [](Component& c) { c.OnFrame(); });
    ResumeRoutines();
    ForEachRunning("OnLateFrame", Component::kLateFrameHook, [](Component& c) { c.OnLateFrame(); });
    // Comes after the last hook, so objects destroyed this frame still finish it, and before the
    // render systems, which no longer find them in the scene.
    FlushDestroyed();
    RunSystems(Phase::Render);
}

void World::Reset() {
    resetting_ = true;
    DropAllRoutines();
    // The pointer lists go before the objects they point into. Reset itself calls no OnDisable or
    // OnDestroy.
    components_.clear();
    for (auto& list : hookUsers_) list.clear();
    startQueue_.clear();
    destroyObjects_.clear();
    destroyComponents_.clear();
    // Unlink every transform first: objects are then deleted in creation order (parents before
    // children too) without one reaching into a freed parent or child.
    for (auto& o : objects_) o->GetTransform().children_.clear(), o->GetTransform().parent_ = nullptr;
    objects_.clear();
    scenes_.clear();
    scenes_.push_back(std::make_unique<Scene>("Survivors", 0));
    activeScene_ = nullptr;
    nextSceneHandle_ = 1;
    accumulator_ = 0;
    Time::State() = TimeState{};
    resetting_ = false;
}

} // namespace engine
