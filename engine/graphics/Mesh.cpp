#include "engine/graphics/Mesh.h"

#include <limits>

namespace engine {

std::shared_ptr<Mesh> Mesh::Copy() const {
    auto m = std::make_shared<Mesh>();
    m->SetName(Name());
    m->positions = positions;
    m->normals = normals;
    m->uv0 = uv0;
    m->uv2 = uv2;
    m->colors = colors;
    m->boneWeights = boneWeights;
    m->bindPoses = bindPoses;
    m->submeshes = submeshes;
    return m;
}

void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), Vec3(0));
    for (auto& tris : submeshes)
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            uint32_t a = tris[i], b = tris[i + 1], c = tris[i + 2];
            if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
            // Left-handed, clockwise front faces.
            Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
            normals[a] += n;
            normals[b] += n;
            normals[c] += n;
        }
    for (auto& n : normals) n = math::Normalized(n);
}

std::pair<Vec3, Vec3> Mesh::Bounds() const {
    if (positions.empty()) return {Vec3(0), Vec3(0)};
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (auto& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo, hi};
}

} // namespace engine
