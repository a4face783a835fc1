/*
 * Turns a mesh's vertices and submesh indices into a Bullet triangle shape with a bounding volume
 * tree, cached by mesh and upload version. A lookup first drops entries whose mesh has died, then
 * reuses a match or copies, checks and wraps the geometry. Cache and callers share ownership, so
 * clearing the cache leaves data still in use alive. Failures return null and are not cached, so
 * the next call tries and logs again.
 */
#include "engine/physics/internal/MeshShape.h"

#include "engine/core/Log.h"
#include "engine/graphics/Mesh.h"

#include <utility>

namespace engine::physics::internal {
namespace {
struct Entry {
    std::weak_ptr<Mesh> mesh;
    const Mesh* key;
    std::shared_ptr<MeshShapeData> data;
};
std::vector<Entry>& Cache() {
    static std::vector<Entry> cache;
    return cache;
}
} // namespace

std::shared_ptr<MeshShapeData> MeshShapeFor(const std::shared_ptr<Mesh>& mesh, const char* objectName) {
    if (!mesh) {
        Log::Warning("Mesh collider on '{}' has no mesh", objectName);
        return nullptr;
    }
    auto& cache = Cache();
    // Must come before the pointer comparison: a new mesh can be allocated at a dead one's address
    // and would match its key.
    std::erase_if(cache, [](const Entry& e) { return e.mesh.expired(); });
    for (auto& e : cache)
        if (e.key == mesh.get() && e.data->uploadVersion == mesh->UploadVersion()) return e.data;

    auto data = std::make_shared<MeshShapeData>();
    data->uploadVersion = mesh->UploadVersion();
    data->positions.reserve(mesh->positions.size() * 3);
    for (const Vec3& p : mesh->positions) data->positions.insert(data->positions.end(), {p.x, p.y, p.z});
    const auto vertexCount = static_cast<uint32_t>(mesh->positions.size());
    for (const auto& sub : mesh->submeshes) {
        // Leftover indices that do not fill a triangle are ignored: seven indices give two
        // triangles.
        for (size_t i = 0; i + 2 < sub.size(); i += 3) {
            // One bad index rejects the whole mesh, since Bullet would read past the end of
            // positions.
            if (sub[i] >= vertexCount || sub[i + 1] >= vertexCount || sub[i + 2] >= vertexCount) {
                Log::Error("Mesh '{}' has a triangle index out of range (collider on '{}')", mesh->Name(), objectName);
                return nullptr;
            }
            data->indices.insert(data->indices.end(), {static_cast<int>(sub[i]), static_cast<int>(sub[i + 1]),
                                                       static_cast<int>(sub[i + 2])});
        }
    }
    if (data->indices.empty()) {
        Log::Warning("Mesh collider on '{}' has no triangles (mesh '{}')", objectName, mesh->Name());
        return nullptr;
    }
    // Bullet keeps these pointers and copies nothing, so both vectors must be complete by now and
    // stay unchanged while the shape lives.
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(data->indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(data->indices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = static_cast<int>(vertexCount);
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(data->positions.data());
    part.m_vertexStride = 3 * sizeof(float);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    data->array = std::make_unique<btTriangleIndexVertexArray>();
    data->array->addIndexedMesh(part, PHY_INTEGER);
    data->bvh = std::make_unique<btBvhTriangleMeshShape>(data->array.get(), true);
    cache.push_back({mesh, mesh.get(), data});
    return data;
}

void ClearMeshShapes() { Cache().clear(); }

} // namespace engine::physics::internal
