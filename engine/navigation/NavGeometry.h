#pragma once
// NavGeometry: the triangles a navmesh is built from, in world space. Walkable triangles become
// floor where their slope allows; blocking triangles (obstacles) are solid and never walkable, so
// they cut holes in the floor they stand on.
#include "engine/core/Math.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Mesh;

class NavGeometry {
public:
    /// A box of `size` (metres, full extents) centred on `transform`'s origin.
    void AddBox(const Mat4& transform, const Vec3& size, bool walkable);
    /// Every submesh of `mesh`, placed by `transform`. Out-of-range indices are skipped.
    void AddMesh(const Mesh& mesh, const Mat4& transform, bool walkable);
    /// Raw triangles (three indices each, into `positions`), placed by `transform`.
    void AddTriangles(const std::vector<Vec3>& positions, const std::vector<uint32_t>& indices, const Mat4& transform,
                      bool walkable);

    /// Reads a geometry description: {"geometry": [entry, ..]}, each entry a box
    /// {"box": [sx, sy, sz]} or triangles {"positions": [[x, y, z], ..], "triangles": [i, ..]},
    /// placed by optional "position", "rotation" (Euler degrees) and "scale", with "walkable"
    /// (default true). False with the reason (naming the entry) on bad data; nothing is added then.
    bool AddJson(const nlohmann::json& json, std::string& error);

    bool Empty() const { return triangles_.empty(); }
    int TriangleCount() const { return static_cast<int>(triangles_.size() / 3); }
    /// World bounds (min, max) of every vertex; zero when empty.
    std::pair<Vec3, Vec3> Bounds() const;
    void Clear();

    const std::vector<float>& Vertices() const { return vertices_; }   ///< x, y, z per vertex
    const std::vector<int>& Triangles() const { return triangles_; }   ///< three vertex indices each
    const std::vector<uint8_t>& Walkable() const { return walkable_; } ///< 1 per walkable triangle

private:
    int AddVertex(const Vec3& p);
    std::vector<float> vertices_;
    std::vector<int> triangles_;
    std::vector<uint8_t> walkable_;
};

} // namespace engine
