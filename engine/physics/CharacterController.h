#pragma once
// CharacterController: an upright capsule moved by `Move(motion)`. The move sweeps the capsule
// against the non-trigger colliders that its layer collides with (level geometry, bodies, other
// controllers) and slides along what it meets. It climbs ledges up to `stepOffset`, walks slopes
// up to `slopeLimit` and keeps `skinWidth` away from surfaces. It is itself a collider that
// queries find; bodies bump into it, it does not push them. It never moves with a rigid body.
//
// The capsule ignores the object's rotation; its radius scales with the larger of the X and Z
// lossy scale, its height with Y.
#include "engine/physics/Collider.h"

#include <cstdint>

namespace engine {

/// Sides the last move touched something on.
enum class CollisionFlags : uint32_t { None = 0, Sides = 1, Above = 2, Below = 4 };
inline CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
inline bool Any(CollisionFlags f, CollisionFlags bit) {
    return (static_cast<uint32_t>(f) & static_cast<uint32_t>(bit)) != 0;
}

class CharacterController : public Collider {
public:
    /// Moves by `motion` (world metres), sliding along obstacles; writes the object's position.
    /// A disabled controller (or one on an inactive object) does not move; that is logged once.
    CollisionFlags Move(const Vec3& motion);

    /// Touched ground during the last move.
    bool IsGrounded() const { return grounded_; }
    /// Displacement of the last move divided by the step time (m/s); zero before any move.
    const Vec3& Velocity() const { return velocity_; }
    CollisionFlags Flags() const { return flags_; }

    const Vec3& Center() const { return center_; }
    void SetCenter(const Vec3& c) {
        center_ = c;
        ShapeChanged();
    }
    float Radius() const { return radius_; }
    void SetRadius(float r) {
        radius_ = r;
        ShapeChanged();
    }
    float Height() const { return height_; }
    void SetHeight(float h) {
        height_ = h;
        ShapeChanged();
    }
    float SlopeLimit() const { return slopeLimit_; }
    void SetSlopeLimit(float degrees) { slopeLimit_ = degrees; }
    float StepOffset() const { return stepOffset_; }
    void SetStepOffset(float metres) { stepOffset_ = metres; }
    float SkinWidth() const { return skinWidth_; }
    void SetSkinWidth(float metres) { skinWidth_ = metres; }
    float MinMoveDistance() const { return minMoveDistance_; }
    void SetMinMoveDistance(float metres) { minMoveDistance_ = metres; }

    ColliderShape Shape() const override;
    void Fields(FieldVisitor& v) override;

private:
    friend class physics::internal::PhysicsWorld;
    Vec3 center_{0};            ///< local centre of the capsule (m)
    float radius_ = 0.5f;       ///< m
    float height_ = 2;          ///< end to end (m)
    float slopeLimit_ = 45;     ///< steepest walkable slope (degrees)
    float stepOffset_ = 0.3f;   ///< highest ledge climbed without jumping (m)
    float skinWidth_ = 0.08f;   ///< gap kept to surfaces (m)
    float minMoveDistance_ = 0; ///< moves shorter than this are skipped (m)
    bool grounded_ = false;
    bool warnedInactive_ = false;
    Vec3 velocity_{0};
    CollisionFlags flags_ = CollisionFlags::None;
};

} // namespace engine
