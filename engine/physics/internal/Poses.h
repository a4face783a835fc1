/*
 * Converts object transforms into Bullet poses and derives a few numbers for the physics world,
 * with the ComputePose overloads all ending in the one that takes position, rotation and scale
 * explicitly.
 */
#pragma once
// Small pose and body helpers shared by the physics world's sections.
#include "engine/core/Transform.h"
#include "engine/physics/internal/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace engine::physics::internal {

inline btTransform ObjectFrame(const Transform& t) { return btTransform(ToBt(t.Rotation()), ToBt(t.Position())); }

/// The collider's world pose for its object's world position, rotation and lossy scale.
inline btTransform ComputePose(const ColliderProxy& p, const Vec3& position, const Quat& rotation,
                               const Vec3& lossyScale) {
    // An upright collider ignores the object's rotation for its axes and for its centre offset;
    // only the scale still applies.
    if (p.upright) return btTransform(btMatrix3x3::getIdentity(), ToBt(position + p.desc.center * lossyScale));
    return btTransform(ToBt(rotation), ToBt(position + rotation * (p.desc.center * lossyScale)));
}
/// The collider's world pose, given its transform's lossy scale.
inline btTransform ComputePose(const ColliderProxy& p, const Vec3& lossyScale) {
    const Transform& t = *p.transform;
    return ComputePose(p, t.Position(), t.Rotation(), lossyScale);
}
inline btTransform ComputePose(const ColliderProxy& p) { return ComputePose(p, p.transform->LossyScale()); }

inline bool Near(const btTransform& a, const btTransform& b) {
    const float eps = 1e-5f;
    if ((a.getOrigin() - b.getOrigin()).length2() > eps * eps) return false;
    for (int i = 0; i < 3; ++i)
        if ((a.getBasis()[i] - b.getBasis()[i]).length2() > eps * eps) return false;
    return true;
}

inline float ShapeVolume(const ColliderProxy& p) {
    const float pi = 3.14159265f;
    if (p.kind == ColliderShape::Kind::Box) {
        btVector3 h = static_cast<const btBoxShape*>(p.shape.get())->getHalfExtentsWithMargin();
        return 8 * h.x() * h.y() * h.z();
    }
    // Round shapes: two half balls plus a cylinder, so a zero halfSegment leaves a plain sphere.
    float r = p.radius;
    return 4.0f / 3.0f * pi * r * r * r + pi * r * r * 2 * p.halfSegment;
}

// Bullet multiplies velocity by (1 - damping)^dt, so this solves for the damping that makes a step
// divide it by 1 + drag * dt. Drag 1 and dt 0.5 give 1 - 1.5^-2 = 0.556, and 0.444^0.5 = 1 / 1.5.
inline float DampingFor(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0;
    return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

} // namespace engine::physics::internal
