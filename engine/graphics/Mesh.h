#pragma once
// Mesh: vertex data (positions, normals, texture coordinates 0 and channel 2 with four components,
// vertex colours, bone weights) with submeshes as triangle index lists and bind poses.
// Physics (mesh colliders) and navigation (walkable geometry) read the same data.
//
// The data always stays readable on the CPU. Writers change the vectors directly and call
// Upload(); a renderer re-sends the buffers whose UploadVersion() it has not seen yet.
// Character colour contract: `colors` is a submesh's base colour and `uv2` its specular colour.
#include "engine/core/Asset.h"
#include "engine/core/Math.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

/// Up to four bones per vertex; weights sum to 1 for skinned vertices.
struct BoneWeight {
    std::array<int, 4> index{0, 0, 0, 0};
    std::array<float, 4> weight{1, 0, 0, 0};
    friend bool operator==(const BoneWeight&, const BoneWeight&) = default;
};

class Mesh : public Asset {
public:
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uv0;
    std::vector<Vec4> uv2;     ///< texture-coordinate channel 2 (r, g, b, a): the specular colour
    std::vector<Color> colors; ///< per-vertex base colour
    std::vector<BoneWeight> boneWeights;
    std::vector<Mat4> bindPoses;                  ///< per bone: world-to-bone matrix at bind time
    std::vector<std::string> boneNames;           ///< optional: bone object names, for binding by name
    std::vector<std::vector<uint32_t>> submeshes; ///< triangle index lists

    int VertexCount() const { return static_cast<int>(positions.size()); }
    int SubmeshCount() const { return static_cast<int>(submeshes.size()); }
    /// Index list of a submesh; an out-of-range submesh is a logged error and an empty list.
    const std::vector<uint32_t>& Triangles(int submesh) const;
    /// Replaces a submesh's index list, growing the submesh list when needed.
    void SetTriangles(std::vector<uint32_t> indices, int submesh);
    bool IsSkinned() const { return !boneWeights.empty() && !bindPoses.empty(); }

    /// A deep copy with a new identity (instance id), same name, marked for upload.
    std::shared_ptr<Mesh> Copy() const;
    /// Marks the data for the GPU; the data stays readable.
    void Upload() { ++uploadVersion_; }
    /// Bumped by every Upload(); a renderer re-sends the buffers when it changes.
    uint64_t UploadVersion() const { return uploadVersion_; }
    /// Drops all vertex and index data (keeps name and identity).
    void Clear();
    void RecalculateNormals();
    /// Axis-aligned bounds of the positions (min, max).
    std::pair<Vec3, Vec3> Bounds() const;
    /// Bounds as of the last Upload() (what the GPU draws), computed once per upload.
    const std::pair<Vec3, Vec3>& UploadedBounds() const;
    /// Empty string when the data is consistent, else what is wrong (for loaders and asserts).
    std::string Validate() const;

private:
    uint64_t uploadVersion_ = 1;
    mutable uint64_t boundsVersion_ = ~0ull;
    mutable std::pair<Vec3, Vec3> uploadedBounds_;
};

} // namespace engine
