/*
 * Collects world-space triangles in three flat arrays: coordinates, vertex indices and one
 * walkable flag per triangle. Boxes, meshes and raw triangles are transformed as they are added,
 * and their indices are shifted by the number of vertices already present. JSON entries go through
 * the same methods, but into a separate object that is merged once the whole list has been read.
 * Code that adds triangles must keep the flags in step with them.
 */
#include "engine/navigation/NavGeometry.h"

#include "engine/graphics/Mesh.h"
#include "engine/scene/JsonRead.h"

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include <limits>

namespace engine {

// Returns the index of the new vertex: the third one added gets 2.
int NavGeometry::AddVertex(const Vec3& p) {
    vertices_.insert(vertices_.end(), {p.x, p.y, p.z});
    return static_cast<int>(vertices_.size() / 3) - 1;
}

void NavGeometry::AddBox(const Mat4& transform, const Vec3& size, bool walkable) {
    const Vec3 h = size * 0.5f;
    // Taken before the corners go in. For a second box it is 8, so the face {2, 6, 7} becomes 10,
    // 14, 15.
    int base = static_cast<int>(vertices_.size() / 3);
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i choose the sign of x, y and z: corner 5 is (+x, -y, +z). The face
        // table relies on this numbering.
        Vec3 corner((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        AddVertex(Vec3(transform * Vec4(corner, 1)));
    }
    // Faces wound so that cross(b - a, c - a) points outward (the top face's normal is +Y).
    static const int faces[12][3] = {{2, 6, 7}, {2, 7, 3},  // top (+Y)
                                     {0, 1, 5}, {0, 5, 4},  // bottom
                                     {1, 3, 7}, {1, 7, 5},  // +X
                                     {0, 4, 6}, {0, 6, 2},  // -X
                                     {4, 5, 7}, {4, 7, 6},  // +Z
                                     {0, 2, 3}, {0, 3, 1}}; // -Z
    for (auto& f : faces) {
        triangles_.insert(triangles_.end(), {base + f[0], base + f[1], base + f[2]});
        walkable_.push_back(walkable ? 1 : 0);
    }
}

void NavGeometry::AddTriangles(const std::vector<Vec3>& positions, const std::vector<uint32_t>& indices,
                               const Mat4& transform, bool walkable) {
    int base = static_cast<int>(vertices_.size() / 3);
    for (const Vec3& p : positions) AddVertex(Vec3(transform * Vec4(p, 1)));
    // One or two leftover indices are ignored: 7 indices make two triangles.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // Compared while still unsigned, before the int casts below could turn a large index
        // negative. The vertices stay even if no triangle uses them, and still count in Bounds.
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        triangles_.insert(triangles_.end(), {base + int(a), base + int(b), base + int(c)});
        walkable_.push_back(walkable ? 1 : 0);
    }
}

void NavGeometry::AddMesh(const Mesh& mesh, const Mat4& transform, bool walkable) {
    // Each submesh brings its own copy of the mesh's positions, so its indices get their own base.
    for (const auto& submesh : mesh.submeshes) AddTriangles(mesh.positions, submesh, transform, walkable);
}

namespace {
using namespace jsonread;

Vec3 Vec3Or(const nlohmann::json& entry, const char* key, Vec3 fallback, const std::string& where) {
    const nlohmann::json* v = Member(entry, key);
    if (!v) return fallback;
    float f[3];
    Numbers(*v, At(where, key), f, 3);
    return {f[0], f[1], f[2]};
}

// Relies on Fail not returning: after the check for missing lists, both pointers are dereferenced.
void AddEntry(NavGeometry& added, const nlohmann::json& entry, const std::string& where) {
    RequireObject(entry, where);
    Vec3 position = Vec3Or(entry, "position", Vec3(0), where), euler = Vec3Or(entry, "rotation", Vec3(0), where);
    Vec3 scale = Vec3Or(entry, "scale", Vec3(1), where);
    bool walkable = BoolOr(entry, "walkable", true, where);
    // Scale applies first, then rotation, then translation. Without rotation, x = 1 with scale 2
    // and position 5 ends at 7.
    Mat4 m = glm::translate(Mat4(1), position) * glm::mat4_cast(math::Euler(euler)) * glm::scale(Mat4(1), scale);
    // A box wins if the entry also has triangle lists. Sizes of zero pass the check below.
    if (Member(entry, "box")) {
        Vec3 size = Vec3Or(entry, "box", Vec3(0), where);
        if (size.x < 0 || size.y < 0 || size.z < 0) Fail("{}: sizes must not be negative", At(where, "box"));
        added.AddBox(m, size, walkable);
        return;
    }
    const nlohmann::json* list = Member(entry, "positions");
    const nlohmann::json* triangles = Member(entry, "triangles");
    if (!list || !triangles) Fail("{}: expected 'box' or 'positions' and 'triangles'", where);
    if (!list->is_array()) Fail("{}: expected a list of [x, y, z]", At(where, "positions"));
    if (!triangles->is_array()) Fail("{}: expected a list of vertex indices", At(where, "triangles"));
    std::vector<Vec3> positions(list->size());
    // Writes three floats starting at x, so Vec3 must keep x, y and z next to each other.
    for (size_t i = 0; i < list->size(); ++i) Numbers((*list)[i], At(At(where, "positions"), i), &positions[i].x, 3);
    std::vector<uint32_t> indices;
    std::string at = At(where, "triangles");
    for (size_t i = 0; i < triangles->size(); ++i) {
        int64_t index = Whole((*triangles)[i], at, i, 0, UINT32_MAX);
        // AddTriangles would skip such a triangle silently; data from a file is refused instead,
        // so the mistake is reported.
        if (static_cast<size_t>(index) >= positions.size()) Fail("{}: triangle index {} is out of range", where, index);
        indices.push_back(static_cast<uint32_t>(index));
    }
    added.AddTriangles(positions, indices, m, walkable);
}
} // namespace

bool NavGeometry::AddJson(const nlohmann::json& json, std::string& error) {
    if (!json.is_object() || !json.contains("geometry") || !json["geometry"].is_array()) {
        error = "expected an object with a 'geometry' list";
        return false;
    }
    // Entries gather here first, so a bad one halfway through the list leaves this object
    // unchanged.
    NavGeometry added;
    auto read = [&] {
        const nlohmann::json& list = json["geometry"];
        for (size_t i = 0; i < list.size(); ++i) AddEntry(added, list[i], At("geometry", i));
    };
    if (!Guarded("", read, error)) return false;
    // Must be read before the vertices are appended. With 8 vertices present, index 3 of the added
    // geometry becomes 11.
    int base = static_cast<int>(vertices_.size() / 3);
    vertices_.insert(vertices_.end(), added.vertices_.begin(), added.vertices_.end());
    for (int t : added.triangles_) triangles_.push_back(base + t);
    walkable_.insert(walkable_.end(), added.walkable_.begin(), added.walkable_.end());
    return true;
}

std::pair<Vec3, Vec3> NavGeometry::Bounds() const {
    if (vertices_.empty()) return {Vec3(0), Vec3(0)};
    // Starts inside out so that the first vertex sets both ends. The lower limit is -max(), as
    // min() is the smallest positive float.
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (size_t i = 0; i < vertices_.size(); i += 3) {
        Vec3 p(vertices_[i], vertices_[i + 1], vertices_[i + 2]);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo, hi};
}

// All three go together, since the indices and flags mean nothing without their vertices.
void NavGeometry::Clear() {
    vertices_.clear();
    triangles_.clear();
    walkable_.clear();
}

} // namespace engine
