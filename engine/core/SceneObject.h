#pragma once
// SceneObject: a named node of a scene with a tag, a layer, an active flag, a transform and
// components. Component lookups return disabled components too; downward lookups walk the object
// and its descendants depth first in hierarchy order and skip inactive objects unless asked.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Scene;

class SceneObject final : public Object {
public:
    /// Creates an object in the active scene (or dormant, for loaders and templates).
    static SceneObject& Create(std::string name = "Object");
    static SceneObject& CreateDormant(std::string name = "Object");
    ~SceneObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    /// Layer 0..31 (named in the project settings; 0 is "Default").
    int Layer() const { return layer_; }
    void SetLayer(int layer);
    /// Counts layer changes of every object, so caches keyed on layers know when to refresh.
    static uint64_t LayerChanges();

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    /// Activation runs OnEnable (deactivation OnDisable, and stops routines) through the hierarchy.
    void SetActive(bool active);

    /// Dormant objects (templates, objects still being loaded) run no hooks and are in no scene.
    bool Dormant() const { return dormant_; }
    Scene* GetScene() const { return scene_; }

    Transform& GetTransform() const { return *transform_; }

    template <class T, class... Args> T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        static_assert(!std::is_same_v<T, Transform>, "every object already has a transform");
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    /// Adds an already constructed component (used by the type registry).
    Component& AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

    template <class T> T* GetComponent() const {
        for (auto& c : components_)
            if (!c->pendingDestroy_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> void GetComponents(std::vector<T*>& out) const {
        out.clear();
        AppendComponents(out);
    }
    template <class T> T* GetComponentInParent() const {
        for (const Transform* t = transform_; t; t = t->Parent())
            if (auto* c = t->Owner().GetComponent<T>()) return c;
        return nullptr;
    }
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && !dormant_) return nullptr;
        if (auto* c = GetComponent<T>()) return c;
        for (Transform* child : transform_->Children()) {
            SceneObject& o = child->Owner();
            if (!includeInactive && !o.activeSelf_) continue;
            if (auto* c = o.GetComponentInChildren<T>(includeInactive)) return c;
        }
        return nullptr;
    }
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        CollectInChildren(out, includeInactive);
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend class World;
    friend class Transform;
    friend class Component;
    SceneObject(std::string name, bool dormant);
    Component& Attach(std::unique_ptr<Component> component);

    template <class T> void AppendComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (!c->pendingDestroy_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeSelf_) return;
        AppendComponents(out);
        for (Transform* child : transform_->Children()) child->Owner().CollectInChildren(out, includeInactive);
    }

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool dormant_ = true;
    bool pendingDestroy_ = false;
    bool survivor_ = false;
    Scene* scene_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

// Component lookups forward to the owning object.
template <class T> T* Component::GetComponent() const { return owner_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInParent() const { return owner_->GetComponentInParent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T> void Component::GetComponents(std::vector<T*>& out) const { owner_->GetComponents<T>(out); }
template <class T> void Component::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    owner_->GetComponentsInChildren<T>(out, includeInactive);
}

} // namespace engine
