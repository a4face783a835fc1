#pragma once
// Copies an object tree without running any hook: the copy is DORMANT (in no scene) until
// World::Activate. Instantiate and the scene loader's template instances are built on it.
//
// Copied: names, tags, layers, active flags, local transforms, and every component (made by its
// registered type name, enabled flag and serialized fields). References to objects and components
// inside the tree are remapped to the copy; references outside it are kept; assets are shared.
#include <unordered_map>

namespace engine {

class Object;
class SceneObject;

using CopyMap = std::unordered_map<const Object*, Object*>;

/// The dormant copy's root. `map`, when given, receives original → copy for every object and
/// component of the tree. Components of unregistered types are skipped with an error logged.
SceneObject& CopyDormant(const SceneObject& original, CopyMap* map = nullptr);

} // namespace engine
