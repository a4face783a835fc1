#pragma once
// The geometry a collider describes to the physics world, in its object's local frame before
// scale. Plain data: the physics world turns it into a collision shape.
#include "engine/core/Math.h"

#include <memory>

namespace engine {

class Mesh;

struct ColliderShape {
    enum class Kind { Sphere, Capsule, Box, Mesh };
    Kind kind = Kind::Sphere;
    Vec3 center{0};             ///< local offset of the shape (m, before scale)
    float radius = 0.5f;        ///< sphere and capsule radius (m)
    float height = 2;           ///< capsule length end to end, caps included (m)
    int axis = 1;               ///< capsule axis: 0 = X, 1 = Y, 2 = Z
    Vec3 size{1};               ///< box edge lengths (m)
    std::shared_ptr<Mesh> mesh; ///< triangles of a mesh collider
    bool upright = false;       ///< ignores the object's rotation (character controllers)
};

} // namespace engine
