#pragma once
// Internal: collision triangles of a mesh asset, built once per mesh (and again after its data
// is uploaded anew) and shared by every mesh collider that names it.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace engine {
class Mesh;
}

namespace engine::physics::internal {

struct MeshShapeData {
    std::vector<float> positions; // x, y, z per vertex
    std::vector<int> indices;     // three per triangle, every submesh
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> bvh;
    uint64_t uploadVersion = 0;
};

/// The shared triangles of `mesh`, or null (logged) when it has none.
std::shared_ptr<MeshShapeData> MeshShapeFor(const std::shared_ptr<Mesh>& mesh, const char* objectName);
void ClearMeshShapes();

} // namespace engine::physics::internal
