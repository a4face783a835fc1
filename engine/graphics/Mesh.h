#pragma once
// Mesh: vertex data (positions, normals, texture coordinates 0 and channel 2 with four components,
// vertex colours, bone weights) with submeshes as triangle index lists and bind poses.
// Physics (mesh colliders) and navigation (walkable geometry) read the same data.
#include "engine/core/Asset.h"
#include "engine/core/Math.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

struct BoneWeight {
    std::array<int, 4> index{0, 0, 0, 0};
    std::array<float, 4> weight{1, 0, 0, 0};
};

class Mesh : public Asset {
public:
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uv0;
    std::vector<Vec4> uv2;     ///< texture-coordinate channel 2 (r, g, b, a): the specular colour
    std::vector<Color> colors; ///< per-vertex base colour
    std::vector<BoneWeight> boneWeights;
    std::vector<Mat4> bindPoses;
    std::vector<std::vector<uint32_t>> submeshes; ///< triangle index lists

    int VertexCount() const { return static_cast<int>(positions.size()); }
    int SubmeshCount() const { return static_cast<int>(submeshes.size()); }
    const std::vector<uint32_t>& Triangles(int submesh) const { return submeshes.at(submesh); }

    /// A deep copy with a new identity (instance id), marked for upload.
    std::shared_ptr<Mesh> Copy() const;
    /// Marks the data for the GPU; the data stays readable.
    void Upload() { ++uploadVersion_; }
    /// Bumped by every Upload(); a renderer re-sends the buffers when it changes.
    uint64_t UploadVersion() const { return uploadVersion_; }
    void RecalculateNormals();
    /// Axis-aligned bounds of the positions (min, max).
    std::pair<Vec3, Vec3> Bounds() const;

private:
    uint64_t uploadVersion_ = 1;
};

} // namespace engine
