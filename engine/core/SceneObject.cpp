/*
 * Builds scene objects, hands them to World, which owns them, and passes on the changes that need
 * hooks. Both factories make a dormant object; Create activates it at once, CreateDormant leaves
 * that to a later World::Activate. Layer changes only raise a shared counter.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace {
uint64_t g_layerChanges = 0; // physics query snapshots compare it to notice a layer change
} // namespace

// The transform is wired up by hand rather than through Attach, so no hook runs, and it stays
// components_[0].
SceneObject::SceneObject(std::string name, bool dormant) : name_(std::move(name)), dormant_(dormant) {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->owner_ = this;
    components_.push_back(std::move(t));
}

SceneObject::~SceneObject() {
    // Transform last: other components may read it while they go.
    while (!components_.empty()) components_.pop_back();
}

SceneObject& SceneObject::Create(std::string name) {
    World& w = World::Get();
    auto obj = std::unique_ptr<SceneObject>(new SceneObject(std::move(name), true));
    SceneObject& ref = *obj;
    w.objects_.push_back(std::move(obj));
    w.Activate(ref);
    return ref;
}

SceneObject& SceneObject::CreateDormant(std::string name) {
    World& w = World::Get();
    auto obj = std::unique_ptr<SceneObject>(new SceneObject(std::move(name), true));
    SceneObject& ref = *obj;
    w.objects_.push_back(std::move(obj));
    return ref;
}

void SceneObject::SetLayer(int layer) {
    if (!IsLayer(layer)) {
        Log::Error("Layer {} is out of range 0..{} on '{}'", layer, kLayerCount - 1, name_);
        return;
    }
    if (layer != layer_) ++g_layerChanges;
    layer_ = layer;
}

uint64_t SceneObject::LayerChanges() { return g_layerChanges; }

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    World::Get().RefreshActive(*this);
}

// Owner and list entry are set before World is told, because that call may run OnCreate and
// OnEnable at once, and those hooks may look up sibling components.
Component& SceneObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner_ = this;
    components_.push_back(std::move(component));
    World::Get().OnComponentAttached(c);
    return c;
}

} // namespace engine
