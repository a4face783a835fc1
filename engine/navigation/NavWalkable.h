#pragma once
// NavWalkable: marks an object's geometry for the level's navmesh. Floors are walkable; an
// obstacle (walkable off) is solid and cuts a hole, widened by the agent radius, in the floor
// under it. The geometry is the mesh when one is set, otherwise a box.
#include "engine/core/Core.h"

#include <memory>

namespace engine {

class Mesh;
class NavGeometry;

class NavWalkable : public Component {
public:
    bool walkable = true;       ///< false: an obstacle agents walk around
    std::shared_ptr<Mesh> mesh; ///< geometry in the object's frame; unset: the box below
    Vec3 size{1, 1, 1};         ///< metres, full extents of the box in the object's frame [>= 0]
    Vec3 center{0, 0, 0};       ///< metres, centre of the box in the object's frame

    void Fields(FieldVisitor& v) override;
    /// Adds this object's geometry, placed by its current world transform.
    void AddTo(NavGeometry& geometry) const;
};

} // namespace engine
