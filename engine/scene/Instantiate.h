#pragma once
// Instantiate: copies an object (live, or a dormant template) with its children and components,
// and makes the copy live before returning: OnCreate and OnEnable of the copy have run.
//
//   Ref<Bullet> b = engine::Instantiate(bulletTemplate, muzzle->Position(), muzzle->Rotation());
//   Enemy* e = engine::Instantiate(*enemy, spawnRoot);   // the Enemy of the copy
//
// Given a component, it returns the matching component of the copy (same object position in the
// tree, same place among the object's components). References inside the copied tree point into
// the copy; references outside it are kept; assets are shared. A copy with a parent joins the
// parent's scene (and keeps its local transform under it); one without joins the active scene.
// The copy keeps the original's name. An empty original is a logged error and returns nothing.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

#include <concepts>
#include <optional>

namespace engine {

struct InstantiatePose {
    Vec3 position;
    Quat rotation;
};

/// Copies the tree of `original`'s object and returns the copy of `original` (object or component).
Object* InstantiateObject(const Object& original, Transform* parent, const std::optional<InstantiatePose>& pose);

inline SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr) {
    return static_cast<SceneObject*>(InstantiateObject(original, parent, std::nullopt));
}
inline SceneObject* Instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                                Transform* parent = nullptr) {
    return static_cast<SceneObject*>(InstantiateObject(original, parent, InstantiatePose{position, rotation}));
}

template <class T>
requires std::derived_from<T, Component> T* Instantiate(const T& original, Transform* parent = nullptr) {
    return dynamic_cast<T*>(InstantiateObject(original, parent, std::nullopt));
}
template <class T>
requires std::derived_from<T, Component> T* Instantiate(const T& original, const Vec3& position, const Quat& rotation,
                                                        Transform* parent = nullptr) {
    return dynamic_cast<T*>(InstantiateObject(original, parent, InstantiatePose{position, rotation}));
}

// What the templates below call; internal to the engine.
namespace scene::internal {
Object* InstantiateRef(const RefBase& original, const char* typeName, Transform* parent,
                       const std::optional<InstantiatePose>& pose);
template <class T> Ref<T> CastCopy(Object* copy) { return Ref<T>(copy ? dynamic_cast<T*>(copy) : nullptr); }
} // namespace scene::internal

/// Copies the target of a handle (a template field, usually); an empty handle logs an error.
template <class T> Ref<T> Instantiate(const Ref<T>& original, Transform* parent = nullptr) {
    return scene::internal::CastCopy<T>(
        scene::internal::InstantiateRef(original, RefTypeName<T>(), parent, std::nullopt));
}
template <class T>
Ref<T> Instantiate(const Ref<T>& original, const Vec3& position, const Quat& rotation, Transform* parent = nullptr) {
    return scene::internal::CastCopy<T>(
        scene::internal::InstantiateRef(original, RefTypeName<T>(), parent, InstantiatePose{position, rotation}));
}

} // namespace engine
