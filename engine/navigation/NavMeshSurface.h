#pragma once
// NavMeshSurface: the navmesh of a level. It sits on the level's root; when it starts it builds the
// navmesh from the NavWalkable geometry of its scene (or of its own children), or loads the file
// baked by navbake, and makes it the navmesh agents walk on. Disabling or destroying it (its
// scene unloading) takes the navmesh away again.
#include "engine/core/Core.h"

#include <memory>
#include <string>

namespace engine {

class NavGeometry;
class NavMesh;

class NavMeshSurface : public Component {
public:
    std::string bakedFile;     ///< content path (or absolute path) of a baked navmesh; empty: build
    bool childrenOnly = false; ///< take geometry from this object's hierarchy only, not the whole scene

    void Fields(FieldVisitor& v) override;
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Builds (or loads) again and makes the result current. A failure is a logged error and the
    /// previous navmesh of this surface stays.
    bool Build();
    /// The navmesh this surface made, or null.
    const std::shared_ptr<NavMesh>& GetNavMesh() const { return navMesh_; }

    /// Adds the enabled NavWalkable geometry of the live objects in `scene` (all of them when null).
    static void Gather(const class Scene* scene, NavGeometry& out);
    /// Adds the enabled NavWalkable geometry of `root` and its active descendants.
    static void Gather(const SceneObject& root, NavGeometry& out);

private:
    std::shared_ptr<NavMesh> navMesh_;
};

} // namespace engine
