/*
 * Builds a mesh in memory from simple solids and turns it into JSON. The solids reduce to flat
 * quads and triangles or to lathed rings, and these end in Vertex, which appends one entry to the
 * parallel vertex arrays, and Tri, which appends three indices to the current submesh. Colour,
 * specular, transform, submesh and the weights callback are public state read as each vertex or
 * triangle is added, so set them before calling a shape. Vertices are shared by the whole mesh;
 * only index lists are split by submesh.
 */
#include "MeshBuilder.h"

#include <glm/gtc/matrix_transform.hpp>

namespace contentgen {

// Equal bones or an end value of t collapse to one rigid bone, so no bone is listed twice and no
// zero share is stored. Blend(2, 5, 0.25) gives bone 2 weight 0.75 and bone 5 weight 0.25; the two
// spare slots keep weight 0.
Weights Weights::Blend(int a, int b, float t) {
    t = glm::clamp(t, 0.0f, 1.0f);
    Weights w;
    if (a == b || t <= 0.0f) return Rigid(a);
    if (t >= 1.0f) return Rigid(b);
    w.bone[0] = a;
    w.weight[0] = 1.0f - t;
    w.bone[1] = b;
    w.weight[1] = t;
    return w;
}

// The weights callback receives the transformed position, not the one passed in. Set it before the
// first vertex and keep it set, or weights_ falls out of step with positions_.
uint32_t MeshBuilder::Vertex(vec3 p, vec3 n) {
    vec3 wp = vec3(transform * vec4(p, 1));
    // The inverse transpose keeps normals perpendicular under uneven scale, which Ellipsoid relies
    // on. The transform must therefore be invertible.
    vec3 wn = glm::normalize(vec3(glm::transpose(glm::inverse(transform)) * vec4(n, 0)));
    positions_.push_back(wp);
    normals_.push_back(wn);
    colors_.push_back(color);
    uv2_.push_back(specular);
    if (weights) weights_.push_back(weights(wp));
    return static_cast<uint32_t>(positions_.size() - 1);
}

void MeshBuilder::Tri(uint32_t a, uint32_t b, uint32_t c) {
    // Submeshes appear on first use; jumping from 0 to 2 leaves an empty list at 1, so indices
    // stay stable.
    if (static_cast<int>(submeshes_.size()) <= submesh) submeshes_.resize(submesh + 1);
    auto& s = submeshes_[submesh];
    // Our world is left-handed; the renderer shades both sides, so winding only needs to be consistent.
    s.push_back(a);
    s.push_back(b);
    s.push_back(c);
}

// The normal comes from a, b and c alone, so d should lie in their plane and those three must not
// be collinear. The split runs along a to c.
void MeshBuilder::Quad(vec3 a, vec3 b, vec3 c, vec3 d) {
    vec3 n = glm::normalize(glm::cross(b - a, c - a));
    uint32_t i0 = Vertex(a, n), i1 = Vertex(b, n), i2 = Vertex(c, n), i3 = Vertex(d, n);
    Tri(i0, i1, i2);
    Tri(i0, i2, i3);
}

void MeshBuilder::Triangle(vec3 a, vec3 b, vec3 c) {
    vec3 n = glm::normalize(glm::cross(b - a, c - a));
    Tri(Vertex(a, n), Vertex(b, n), Vertex(c, n));
}

void MeshBuilder::Box(vec3 center, vec3 size) {
    const vec4 faces[6] = {color, color, color, color, color, color};
    Box(center, size, faces);
}

// Each axis a gets four planks, one per sign pair on the other two axes. With size 1 and thickness
// 0.1, h is 0.45, so a plank spans 0.4 to 0.5 and ends flush with the cube's outside.
void MeshBuilder::CubeEdges(vec3 base, float size, float thickness, const vec4 (&faces)[6]) {
    const float h = (size - thickness) / 2;
    for (int a = 0; a < 3; ++a)
        for (int s1 = -1; s1 <= 1; s1 += 2)
            for (int s2 = -1; s2 <= 1; s2 += 2) {
                vec3 c(0), extent(thickness);
                extent[a] = size;
                c[(a + 1) % 3] = s1 * h;
                c[(a + 2) % 3] = s2 * h;
                // Lifts the cube by half its size so that base is the centre of its bottom face.
                c.y += size / 2;
                Box(base + c, extent, faces);
            }
}

void MeshBuilder::Box(vec3 c, vec3 size, const vec4 (&faces)[6]) {
    vec3 h = size * 0.5f;
    auto P = [&](float x, float y, float z) { return c + vec3(x * h.x, y * h.y, z * h.z); };
    // Vertex reads the colour member, so each face sets it in turn and the caller's colour is put
    // back at the end.
    vec4 keep = color;
    color = faces[0];
    Quad(P(1, -1, -1), P(1, 1, -1), P(1, 1, 1), P(1, -1, 1));
    color = faces[1];
    Quad(P(-1, -1, 1), P(-1, 1, 1), P(-1, 1, -1), P(-1, -1, -1));
    color = faces[2];
    Quad(P(-1, 1, -1), P(-1, 1, 1), P(1, 1, 1), P(1, 1, -1));
    color = faces[3];
    Quad(P(-1, -1, 1), P(-1, -1, -1), P(1, -1, -1), P(1, -1, 1));
    color = faces[4];
    Quad(P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1), P(-1, -1, 1));
    color = faces[5];
    Quad(P(-1, -1, -1), P(-1, 1, -1), P(1, 1, -1), P(1, -1, -1));
    color = keep;
}

void MeshBuilder::Lathe(vec3 base, vec3 axis, const std::vector<vec2>& profile, int segments, bool flatBands,
                        float angleOffset) {
    axis = glm::normalize(axis);
    // Switches reference when the axis is nearly vertical, since a cross product with a parallel
    // vector would be zero and could not be normalized.
    vec3 ref = std::abs(axis.y) < 0.9f ? vec3(0, 1, 0) : vec3(0, 0, 1);
    vec3 u = glm::normalize(glm::cross(ref, axis));
    vec3 v = glm::cross(axis, u);
    auto ringDir = [&](int s) {
        float a = angleOffset + 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        return u * std::cos(a) + v * std::sin(a);
    };
    const int n = static_cast<int>(profile.size());
    if (flatBands) {
        for (int i = 0; i + 1 < n; ++i)
            for (int s = 0; s < segments; ++s) {
                vec3 d0 = ringDir(s), d1 = ringDir(s + 1);
                vec3 a = base + axis * profile[i].x + d0 * profile[i].y;
                vec3 b = base + axis * profile[i].x + d1 * profile[i].y;
                vec3 c = base + axis * profile[i + 1].x + d1 * profile[i + 1].y;
                vec3 d = base + axis * profile[i + 1].x + d0 * profile[i + 1].y;
                // At a zero radius two corners of the quad coincide. A triangle is used instead,
                // leaving out the repeated corner so the face normal can still be computed.
                if (profile[i].y < 1e-5f)
                    Triangle(a, c, d);
                else if (profile[i + 1].y < 1e-5f)
                    Triangle(a, b, c);
                else
                    Quad(a, b, c, d);
            }
        return;
    }
    // Smooth: normals from the profile's slope at each point.
    std::vector<uint32_t> idx(static_cast<size_t>(n) * (segments + 1));
    for (int i = 0; i < n; ++i) {
        vec2 prev = profile[std::max(i - 1, 0)], next = profile[std::min(i + 1, n - 1)];
        vec2 t = next - prev;                                                        // (dh, dr)
        // Turns the slope a quarter turn to point outward when the profile runs from low to high.
        // A straight wall has t = (1, 0), giving (0, 1), purely outward.
        vec2 pn = glm::length(t) > 0 ? glm::normalize(vec2(-t.y, t.x)) : vec2(0, 1); // (along axis, outward)
        for (int s = 0; s <= segments; ++s) {
            vec3 d = ringDir(s);
            vec3 p = base + axis * profile[i].x + d * profile[i].y;
            vec3 nn = glm::normalize(axis * pn.x + d * pn.y);
            idx[static_cast<size_t>(i) * (segments + 1) + s] = Vertex(p, nn);
        }
    }
    for (int i = 0; i + 1 < n; ++i)
        for (int s = 0; s < segments; ++s) {
            uint32_t a = idx[i * (segments + 1) + s], b = idx[i * (segments + 1) + s + 1];
            uint32_t c = idx[(i + 1) * (segments + 1) + s + 1], d = idx[(i + 1) * (segments + 1) + s];
            Tri(a, b, c);
            Tri(a, c, d);
        }
}

void MeshBuilder::Capsule(vec3 a, vec3 b, float ra, float rb, int segments, int capRings) {
    vec3 axis = b - a;
    float len = glm::length(axis);
    std::vector<vec2> prof;
    for (int i = 0; i <= capRings; ++i) { // bottom cap: from the pole to the equator
        float t = kPi * 0.5f * static_cast<float>(i) / capRings;
        prof.push_back({-ra * std::cos(t), ra * std::sin(t)});
    }
    // The top cap runs from equator to pole, so heights keep rising. Its first point joins the
    // bottom cap's last, which forms the side wall, tapered when the radii differ.
    for (int i = 0; i <= capRings; ++i) {
        float t = kPi * 0.5f * static_cast<float>(i) / capRings;
        prof.push_back({len + rb * std::sin(t), rb * std::cos(t)});
    }
    // Coincident end points have no direction, so up is used and the shape becomes a sphere when
    // the radii match.
    Lathe(a, len > 0 ? axis / len : vec3(0, 1, 0), prof, segments);
}

void MeshBuilder::Sphere(vec3 center, float radius, int segments, int rings) {
    Ellipsoid(center, vec3(radius), segments, rings);
}

void MeshBuilder::Ellipsoid(vec3 center, vec3 radii, int segments, int rings) {
    glm::mat4 keep = transform;
    // Lathes a unit sphere and lets the transform stretch and place it, inside whatever transform
    // the caller had set. No radius may be zero, because Vertex inverts this matrix.
    transform = transform * glm::translate(glm::mat4(1), center) * glm::scale(glm::mat4(1), radii);
    std::vector<vec2> prof;
    for (int i = 0; i <= rings; ++i) {
        float t = kPi * static_cast<float>(i) / rings;
        prof.push_back({-std::cos(t), std::sin(t)});
    }
    Lathe(vec3(0), vec3(0, 1, 0), prof, segments);
    transform = keep;
}

void MeshBuilder::Cylinder(vec3 base, vec3 axis, float radius, float height, int segments) {
    // The zero-radius points at both ends close the caps, and flat bands keep the rims hard.
    Lathe(base, axis, {{0, 0}, {0, radius}, {height, radius}, {height, 0}}, segments, true);
}

// Both lists are indexed by the bone numbers used in Weights, so they must share one order and
// length.
void MeshBuilder::SetBones(std::vector<std::string> names, std::vector<vec3> bindPositions) {
    boneNames_ = std::move(names);
    bindPositions_ = std::move(bindPositions);
}

Json MeshBuilder::ToJson() const {
    Json j;
    j["name"] = name_;
    auto flat3 = [](const std::vector<vec3>& v, int d) {
        Json a = Json::array();
        for (auto& x : v) {
            a.push_back(R(x.x, d));
            a.push_back(R(x.y, d));
            a.push_back(R(x.z, d));
        }
        return a;
    };
    auto flat4 = [](const std::vector<vec4>& v) {
        Json a = Json::array();
        for (auto& x : v) {
            a.push_back(R(x.x, 3));
            a.push_back(R(x.y, 3));
            a.push_back(R(x.z, 3));
            a.push_back(R(x.w, 3));
        }
        return a;
    };
    j["positions"] = flat3(positions_, 4);
    j["normals"] = flat3(normals_, 3);
    j["colors"] = flat4(colors_);
    j["uv2"] = flat4(uv2_);
    // Skin data is written only if some vertex recorded weights; calling SetBones alone adds
    // nothing.
    if (!weights_.empty()) {
        Json w = Json::array();
        for (const Weights& x : weights_) {
            // Eight numbers per vertex: four bone indices, then their four weights.
            for (int i = 0; i < 4; ++i) w.push_back(x.bone[i]);
            for (int i = 0; i < 4; ++i) w.push_back(R(x.weight[i], 3));
        }
        j["boneWeights"] = w;
        Json poses = Json::array();
        for (vec3 p : bindPositions_) {
            // World-to-bone at bind time: bones carry no rotation, so the inverse of a translation.
            poses.push_back(Json::array({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, R(-p.x), R(-p.y), R(-p.z), 1}));
        }
        j["bindPoses"] = poses;
        j["boneNames"] = boneNames_;
    }
    j["submeshes"] = submeshes_;
    return j;
}

void MeshBuilder::Write(const std::string& contentPath) const { WriteJson(contentPath, ToJson(), true); }

} // namespace contentgen
