/*
 * Ties joints to the physics world and lists their saved fields. Enabling adds a joint, disabling
 * removes it, and Rebuild reports a change to a joint; the derived joints visit the shared fields
 * before their own.
 */
#include "engine/physics/Joints.h"

#include "engine/core/Core.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/PhysicsWorld.h"

namespace engine {

using physics::internal::PhysicsWorld;

Joint::Joint() = default;

// A non-null state_ means the world still holds the joint, so it is removed before its memory goes
// away.
Joint::~Joint() {
    if (state_) PhysicsWorld::Get().Remove(*this);
}

void Joint::Rebuild() { PhysicsWorld::Get().JointChanged(*this); }
void Joint::OnEnable() { PhysicsWorld::Get().Add(*this); }
void Joint::OnDisable() { PhysicsWorld::Get().Remove(*this); }

void Joint::Fields(FieldVisitor& v) {
    v("connectedBody", connectedBody);
    v("anchor", anchor);
    v("axis", axis);
    v("enableCollision", enableCollision);
}

void HingeJoint::Fields(FieldVisitor& v) {
    Joint::Fields(v);
    v("useLimits", useLimits);
    v("minAngle", minAngle);
    v("maxAngle", maxAngle);
}

void ConeTwistJoint::Fields(FieldVisitor& v) {
    Joint::Fields(v);
    v("swingAxis", swingAxis);
    v("swing1Limit", swing1Limit);
    v("swing2Limit", swing2Limit);
    v("twistLimit", twistLimit);
}

} // namespace engine

ENGINE_REGISTER_COMPONENT(engine::HingeJoint, "HingeJoint")
ENGINE_REGISTER_COMPONENT(engine::ConeTwistJoint, "ConeTwistJoint")
