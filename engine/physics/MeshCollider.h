#pragma once
// A collider made of a mesh's triangles (every submesh), for static level geometry. It blocks
// bodies and character controllers and is found by queries; it never acts as a trigger and is
// not meant to move with a rigid body (such a collider is left out of the body).
#include "engine/graphics/Mesh.h"
#include "engine/physics/Collider.h"

#include <memory>

namespace engine {

class MeshCollider : public Collider {
public:
    const std::shared_ptr<Mesh>& GetMesh() const { return mesh_; }
    /// Call again after editing the mesh's data to rebuild the collision triangles.
    void SetMesh(std::shared_ptr<Mesh> mesh);

    ColliderShape Shape() const override;
    void Fields(FieldVisitor& v) override;

private:
    std::shared_ptr<Mesh> mesh_;
};

} // namespace engine
