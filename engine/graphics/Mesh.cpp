/*
 * Guards access to submesh index lists, derives normals and bounds, and checks that the vertex
 * arrays agree. Callers edit the public vectors directly, so cached bounds follow the upload
 * version and not the data itself. Copy and Clear call Upload themselves; after SetTriangles or
 * RecalculateNormals the caller has to do it.
 */
#include "engine/graphics/Mesh.h"

#include "engine/core/Log.h"

#include <limits>

namespace engine {

const std::vector<uint32_t>& Mesh::Triangles(int submesh) const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::vector<uint32_t> kEmpty;
    if (submesh < 0 || submesh >= SubmeshCount()) {
        Log::Error("Mesh '{}': no submesh {} (it has {})", Name(), submesh, SubmeshCount());
        return kEmpty;
    }
    return submeshes[submesh];
}

void Mesh::SetTriangles(std::vector<uint32_t> indices, int submesh) {
    if (submesh < 0) {
        Log::Error("Mesh '{}': negative submesh index {}", Name(), submesh);
        return;
    }
    // Growing can leave empty submeshes in between: with one submesh, setting index 3 resizes to
    // four and leaves 1 and 2 empty.
    if (submesh >= SubmeshCount()) submeshes.resize(submesh + 1);
    submeshes[submesh] = std::move(indices);
}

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
    m->boneNames = boneNames;
    m->submeshes = submeshes;
    m->Upload();
    return m;
}

void Mesh::Clear() {
    positions.clear();
    normals.clear();
    uv0.clear();
    uv2.clear();
    colors.clear();
    boneWeights.clear();
    bindPoses.clear();
    boneNames.clear();
    submeshes.clear();
    Upload();
}

// Sums the face normals at each vertex, then normalises. The cross product's length is twice the
// triangle's area, so large faces weigh more. Leftover indices that form no full triangle are
// ignored, and so are triangles that point past the vertices.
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
    // Starts inverted, so the first position sets both corners.
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (auto& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo, hi};
}

const std::pair<Vec3, Vec3>& Mesh::UploadedBounds() const {
    // The versions start out different, which forces a computation on the first call.
    if (boundsVersion_ != uploadVersion_) {
        uploadedBounds_ = Bounds();
        boundsVersion_ = uploadVersion_;
    }
    return uploadedBounds_;
}

// Reports the first problem found. Optional arrays must be empty or match the position count.
std::string Mesh::Validate() const {
    const size_t n = positions.size();
    auto sized = [n](size_t s) { return s == 0 || s == n; };
    if (!sized(normals.size())) return "normals count differs from positions";
    if (!sized(uv0.size())) return "uv0 count differs from positions";
    if (!sized(uv2.size())) return "uv2 count differs from positions";
    if (!sized(colors.size())) return "colors count differs from positions";
    if (!sized(boneWeights.size())) return "boneWeights count differs from positions";
    for (size_t s = 0; s < submeshes.size(); ++s) {
        if (submeshes[s].size() % 3 != 0) return "submesh " + std::to_string(s) + " is not a triangle list";
        for (uint32_t i : submeshes[s])
            if (i >= n) return "submesh " + std::to_string(s) + " indexes past the vertices";
    }
    for (auto& w : boneWeights)
        for (int k = 0; k < 4; ++k)
            if (w.weight[k] > 0 && (w.index[k] < 0 || static_cast<size_t>(w.index[k]) >= bindPoses.size()))
                return "bone weight refers to a missing bind pose";
    return {};
}

} // namespace engine
