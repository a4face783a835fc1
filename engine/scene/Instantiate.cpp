/*
 * Copies an object tree and brings the copy to life. The work runs in a fixed order: find the
 * scene object behind the original, make a dormant copy, place it, activate it, then look up the
 * counterpart of the original in the copy. InstantiateRef is the entry for handles and resolves
 * them before taking the same path.
 */
#include "engine/scene/Instantiate.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/ObjectCopy.h"

namespace engine {

Object* InstantiateObject(const Object& original, Transform* parent, const std::optional<InstantiatePose>& pose) {
    const auto* object = dynamic_cast<const SceneObject*>(&original);
    if (!object) {
        // A component cannot be copied alone, so its owner's whole tree is copied and the
        // component is looked up in it afterwards.
        const auto* component = dynamic_cast<const Component*>(&original);
        if (!component) {
            Log::Error("Instantiate: only scene objects and components can be copied");
            return nullptr;
        }
        object = &component->Owner();
    }
    if (object->IsDestroyedHandle()) {
        Log::Error("Instantiate: '{}' is destroyed", object->Name());
        return nullptr;
    }
    CopyMap map;
    SceneObject& copy = CopyDormant(*object, &map);
    Transform& t = copy.GetTransform();
    // Parent and pose are applied while the copy is still dormant, so its OnCreate and OnEnable
    // already see the final placement. The parent comes first so that the pose is set with it in
    // place.
    if (parent) t.SetParent(parent, false);
    if (pose) t.SetPositionAndRotation(pose->position, pose->rotation);
    // Under a dormant parent (a template) the copy stays dormant with it.
    if (!parent || !parent->Owner().Dormant())
        World::Get().Activate(copy, parent ? parent->Owner().GetScene() : World::Get().ActiveScene());
    auto it = map.find(&original);
    if (it == map.end()) {
        Log::Error("Instantiate: the copy of '{}' has no {} (its type is not registered)", object->Name(),
                   DemangledTypeName(typeid(original)));
        return nullptr;
    }
    // OnCreate of the copy may have destroyed what we return; a handle tells.
    return it->second->IsDestroyedHandle() ? nullptr : it->second;
}

Object* scene::internal::InstantiateRef(const RefBase& original, const char* typeName, Transform* parent,
                                        const std::optional<InstantiatePose>& pose) {
    // An unset handle and one whose object was destroyed both give null here, hence the shared
    // message.
    Object* target = original.Target();
    if (!target) {
        Log::Error("Instantiate: the {} reference{}{} is not set or its object was destroyed", typeName,
                   original.FieldName() && *original.FieldName() ? " " : "",
                   original.FieldName() ? original.FieldName() : "");
        return nullptr;
    }
    return InstantiateObject(*target, parent, pose);
}

} // namespace engine
