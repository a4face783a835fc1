/*
 * Passes a controller's moves to the physics world, which does the sweep, and describes its
 * capsule and saved fields.
 */
#include "engine/physics/CharacterController.h"

#include "engine/core/Core.h"
#include "engine/physics/internal/PhysicsWorld.h"

namespace engine {

CollisionFlags CharacterController::Move(const Vec3& motion) {
    return physics::internal::PhysicsWorld::Get().MoveController(*this, motion);
}

ColliderShape CharacterController::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center_;
    s.radius = radius_;
    s.height = height_;
    // The capsule stands along Y whatever the object's rotation. The upright flag also makes
    // Collider::AttachedRigidbody return null, which keeps a controller from belonging to a rigid
    // body.
    s.axis = 1;
    s.upright = true;
    return s;
}

void CharacterController::Fields(FieldVisitor& v) {
    // A controller is never a trigger: the base's flag is not part of its data.
    v("center", center_);
    v("radius", radius_);
    v("height", height_);
    v("slopeLimit", slopeLimit_);
    v("stepOffset", stepOffset_);
    v("skinWidth", skinWidth_);
    v("minMoveDistance", minMoveDistance_);
}

} // namespace engine

ENGINE_REGISTER_COMPONENT(engine::CharacterController, "CharacterController")
