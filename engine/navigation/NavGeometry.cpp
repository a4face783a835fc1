#include "engine/navigation/NavGeometry.h"

#include "engine/graphics/Mesh.h"

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include <limits>

namespace engine {

int NavGeometry::AddVertex(const Vec3& p) {
    vertices_.insert(vertices_.end(), {p.x, p.y, p.z});
    return static_cast<int>(vertices_.size() / 3) - 1;
}

void NavGeometry::AddBox(const Mat4& transform, const Vec3& size, bool walkable) {
    const Vec3 h = size * 0.5f;
    int base = static_cast<int>(vertices_.size() / 3);
    for (int i = 0; i < 8; ++i) {
        Vec3 corner((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        AddVertex(Vec3(transform * Vec4(corner, 1)));
    }
    // Faces wound so that cross(b - a, c - a) points outward (the top face's normal is +Y).
    static const int faces[12][3] = {{2, 6, 7}, {2, 7, 3},   // top (+Y)
                                     {0, 1, 5}, {0, 5, 4},   // bottom
                                     {1, 3, 7}, {1, 7, 5},   // +X
                                     {0, 4, 6}, {0, 6, 2},   // -X
                                     {4, 5, 7}, {4, 7, 6},   // +Z
                                     {0, 2, 3}, {0, 3, 1}};  // -Z
    for (auto& f : faces) {
        triangles_.insert(triangles_.end(), {base + f[0], base + f[1], base + f[2]});
        walkable_.push_back(walkable ? 1 : 0);
    }
}

void NavGeometry::AddTriangles(const std::vector<Vec3>& positions, const std::vector<uint32_t>& indices,
                               const Mat4& transform, bool walkable) {
    int base = static_cast<int>(vertices_.size() / 3);
    for (const Vec3& p : positions) AddVertex(Vec3(transform * Vec4(p, 1)));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        triangles_.insert(triangles_.end(), {base + int(a), base + int(b), base + int(c)});
        walkable_.push_back(walkable ? 1 : 0);
    }
}

void NavGeometry::AddMesh(const Mesh& mesh, const Mat4& transform, bool walkable) {
    for (const auto& submesh : mesh.submeshes) AddTriangles(mesh.positions, submesh, transform, walkable);
}

namespace {
bool ReadVec3(const nlohmann::json& j, const char* key, Vec3& out, std::string& error, const std::string& where) {
    if (!j.contains(key)) return true;
    const auto& v = j[key];
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
        error = fmt::format("{}: '{}' must be three numbers", where, key);
        return false;
    }
    out = Vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
    return true;
}
} // namespace

bool NavGeometry::AddJson(const nlohmann::json& json, std::string& error) {
    if (!json.is_object() || !json.contains("geometry") || !json["geometry"].is_array()) {
        error = "expected an object with a 'geometry' list";
        return false;
    }
    NavGeometry added;
    int index = 0;
    for (const auto& entry : json["geometry"]) {
        std::string where = fmt::format("geometry[{}]", index++);
        if (!entry.is_object()) {
            error = where + ": expected an object";
            return false;
        }
        Vec3 position(0), euler(0), scale(1);
        if (!ReadVec3(entry, "position", position, error, where) || !ReadVec3(entry, "rotation", euler, error, where) ||
            !ReadVec3(entry, "scale", scale, error, where))
            return false;
        bool walkable = true;
        if (entry.contains("walkable")) {
            if (!entry["walkable"].is_boolean()) {
                error = where + ": 'walkable' must be true or false";
                return false;
            }
            walkable = entry["walkable"].get<bool>();
        }
        Mat4 m = glm::translate(Mat4(1), position) * glm::mat4_cast(math::Euler(euler)) * glm::scale(Mat4(1), scale);
        if (entry.contains("box")) {
            Vec3 size(0);
            if (!ReadVec3(entry, "box", size, error, where)) return false;
            if (size.x < 0 || size.y < 0 || size.z < 0) {
                error = where + ": 'box' sizes must not be negative";
                return false;
            }
            added.AddBox(m, size, walkable);
        } else if (entry.contains("positions") && entry.contains("triangles")) {
            std::vector<Vec3> positions;
            std::vector<uint32_t> indices;
            try {
                for (const auto& p : entry["positions"]) positions.emplace_back(p.at(0).get<float>(), p.at(1).get<float>(), p.at(2).get<float>());
                indices = entry["triangles"].get<std::vector<uint32_t>>();
            } catch (const nlohmann::json::exception&) {
                error = where + ": 'positions' must be [x, y, z] triples and 'triangles' vertex indices";
                return false;
            }
            for (uint32_t i : indices)
                if (i >= positions.size()) {
                    error = fmt::format("{}: triangle index {} is out of range", where, i);
                    return false;
                }
            added.AddTriangles(positions, indices, m, walkable);
        } else {
            error = where + ": expected 'box' or 'positions' and 'triangles'";
            return false;
        }
    }
    int base = static_cast<int>(vertices_.size() / 3);
    vertices_.insert(vertices_.end(), added.vertices_.begin(), added.vertices_.end());
    for (int t : added.triangles_) triangles_.push_back(base + t);
    walkable_.insert(walkable_.end(), added.walkable_.begin(), added.walkable_.end());
    return true;
}

std::pair<Vec3, Vec3> NavGeometry::Bounds() const {
    if (vertices_.empty()) return {Vec3(0), Vec3(0)};
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (size_t i = 0; i < vertices_.size(); i += 3) {
        Vec3 p(vertices_[i], vertices_[i + 1], vertices_[i + 2]);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo, hi};
}

void NavGeometry::Clear() {
    vertices_.clear();
    triangles_.clear();
    walkable_.clear();
}

} // namespace engine
