#pragma once
// MeshBuilder: low-poly primitives (boxes, lathed shapes such as capsules and cylinders, quads)
// gathered into submeshes with vertex colours, a specular colour per vertex (channel 2) and
// optional bone weights, written in the engine's mesh file format.
#include "Common.h"

#include <functional>
#include <vector>

namespace contentgen {

struct Weights {
    int bone[4] = {0, 0, 0, 0};
    float weight[4] = {1, 0, 0, 0};
    static Weights Rigid(int b) {
        Weights w;
        w.bone[0] = b;
        return w;
    }
    static Weights Blend(int a, int b, float t); ///< (1 - t) of a, t of b
};

class MeshBuilder {
public:
    explicit MeshBuilder(std::string name) : name_(std::move(name)) {}

    // Current state applied to the next primitives.
    int submesh = 0;
    vec4 color{1, 1, 1, 1};
    vec4 specular{0.25f, 0.25f, 0.25f, 0.35f};
    glm::mat4 transform{1.0f};
    std::function<Weights(vec3 position)> weights; ///< set for skinned meshes

    /// An axis-aligned box (under `transform`), flat shaded.
    void Box(vec3 center, vec3 size);
    /// A box whose faces are coloured separately: +X, -X, +Y, -Y, +Z, -Z.
    void Box(vec3 center, vec3 size, const vec4 (&faces)[6]);
    /// The twelve edge planks of a cube of side `size` standing on `base`, `thickness` thick.
    void CubeEdges(vec3 base, float size, float thickness, const vec4 (&faces)[6]);
    /// A surface of revolution about the segment from `base` along `axis` (unit): profile points are
    /// (height along the axis, radius); smooth shaded along the rings unless `flatBands`.
    void Lathe(vec3 base, vec3 axis, const std::vector<vec2>& profile, int segments, bool flatBands = false,
               float angleOffset = 0.0f);
    /// A capsule between two points (rounded ends).
    void Capsule(vec3 a, vec3 b, float radiusA, float radiusB, int segments = 10, int capRings = 3);
    void Sphere(vec3 center, float radius, int segments = 12, int rings = 6);
    /// An ellipsoid with radii along x, y, z.
    void Ellipsoid(vec3 center, vec3 radii, int segments = 12, int rings = 6);
    /// A closed cylinder from `base` along `axis`, flat caps.
    void Cylinder(vec3 base, vec3 axis, float radius, float height, int segments = 16);
    /// A flat quad (counter-clockwise seen from the side its normal points to).
    void Quad(vec3 a, vec3 b, vec3 c, vec3 d);
    void Triangle(vec3 a, vec3 b, vec3 c);

    /// Adds bones for a skinned mesh: names and bind positions (bones have no bind rotation).
    void SetBones(std::vector<std::string> names, std::vector<vec3> bindPositions);

    int VertexCount() const { return static_cast<int>(positions_.size()); }
    int SubmeshCount() const { return static_cast<int>(submeshes_.size()); }
    Json ToJson() const;
    void Write(const std::string& contentPath) const;

private:
    uint32_t Vertex(vec3 p, vec3 n);
    void Tri(uint32_t a, uint32_t b, uint32_t c);

    std::string name_;
    std::vector<vec3> positions_, normals_;
    std::vector<vec4> colors_, uv2_;
    std::vector<Weights> weights_;
    std::vector<std::vector<uint32_t>> submeshes_;
    std::vector<std::string> boneNames_;
    std::vector<vec3> bindPositions_;
};

} // namespace contentgen
