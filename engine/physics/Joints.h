#pragma once
// Joints between a rigid body on this object and a connected body (or the world when none is
// set), authored in scene data; enough to hold a character's bones together as a ragdoll.
// The anchor and axes are in this object's local frame; the connected body's side is placed
// where the anchor is when the joint first takes effect. Limits are in degrees.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Rigidbody;

namespace physics::internal {
class PhysicsWorld;
struct JointState;
} // namespace physics::internal

class Joint : public Component {
public:
    Joint();
    ~Joint() override;

    Ref<Rigidbody> connectedBody; ///< the other body; empty joins the world
    Vec3 anchor{0};               ///< local point where the bodies meet (m)
    Vec3 axis{1, 0, 0};           ///< local main axis (hinge axis, twist axis)
    bool enableCollision = false; ///< let the two bodies collide with each other

    /// Call after changing a field at run time, so that the joint is built again.
    void Rebuild();

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class physics::internal::PhysicsWorld;
    physics::internal::JointState* state_ = nullptr;
};

/// Turns about `axis` only, optionally within [minAngle, maxAngle].
class HingeJoint : public Joint {
public:
    bool useLimits = false;
    float minAngle = -45; ///< degrees
    float maxAngle = 45;  ///< degrees
    void Fields(FieldVisitor& v) override;
};

/// A ball joint whose swing away from `axis` lies in a cone and whose twist about it is limited.
class ConeTwistJoint : public Joint {
public:
    Vec3 swingAxis{0, 1, 0}; ///< local axis of the first swing limit
    float swing1Limit = 30;  ///< swing about `swingAxis` (degrees)
    float swing2Limit = 30;  ///< swing about axis × swingAxis (degrees)
    float twistLimit = 20;   ///< twist about `axis`, either way (degrees)
    void Fields(FieldVisitor& v) override;
};

} // namespace engine
