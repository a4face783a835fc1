/*
 * Adds one object's mesh or box to the navmesh geometry, placed in the world.
 */
#include "engine/navigation/NavWalkable.h"

#include "engine/graphics/Mesh.h"
#include "engine/navigation/NavGeometry.h"

#include <glm/gtc/matrix_transform.hpp>

ENGINE_REGISTER_COMPONENT(engine::NavWalkable, "NavWalkable")

namespace engine {

void NavWalkable::Fields(FieldVisitor& v) {
    v("walkable", walkable);
    v("mesh", mesh);
    v("size", size);
    v("center", center);
}

void NavWalkable::AddTo(NavGeometry& geometry) const {
    const Mat4& world = GetTransform().LocalToWorldMatrix();
    // For the box, center is applied before the world matrix, so the object's rotation and scale
    // move the offset too; negative sizes become 0.
    if (mesh)
        geometry.AddMesh(*mesh, world, walkable);
    else
        geometry.AddBox(world * glm::translate(Mat4(1), center), glm::max(size, Vec3(0)), walkable);
}

} // namespace engine
