// The physics world's joints: membership and building Bullet constraints.
#include "engine/physics/internal/PhysicsWorld.h"

#include "engine/core/Core.h"
#include "engine/physics/internal/Poses.h"

#include <cmath>

namespace engine::physics::internal {

// A second Add for the same joint does nothing, because state_ is already set. No Bullet
// constraint is made here; RebuildJoint makes it from the bodies.
void PhysicsWorld::Add(Joint& j) {
    if (j.state_) return;
    auto* s = new JointState;
    s->joint = &j;
    j.state_ = s;
    joints_.push_back(s);
    structureDirty_ = true;
}

void PhysicsWorld::Remove(Joint& j) {
    JointState* s = j.state_;
    if (!s) return;
    // The dynamics world holds only a raw pointer to the constraint, so it must let go before
    // deleting the state frees it.
    if (s->constraint) dynamics_->removeConstraint(s->constraint.get());
    std::erase(joints_, s);
    j.state_ = nullptr;
    delete s;
}

void PhysicsWorld::JointChanged(Joint& j) {
    JointState* s = j.state_;
    if (!s) return;
    if (s->constraint) {
        dynamics_->removeConstraint(s->constraint.get());
        s->constraint.reset();
    }
    // Forgetting the frames makes the next rebuild take anchor and axis afresh from the current
    // poses. A rebuild that leaves this flag set keeps the attachment captured earlier.
    s->framesKnown = false;
    s->dirty = true;
    structureDirty_ = true;
}

namespace {
// Expects a unit vector. X is the starting guess unless v lies close to it, where the subtraction
// would leave almost nothing to normalise: v = (1, 0, 0) starts from Y and gives (0, 1, 0).
btVector3 AnyPerpendicular(const btVector3& v) {
    btVector3 p = std::fabs(v.x()) < 0.9f ? btVector3(1, 0, 0) : btVector3(0, 1, 0);
    return (p - v * p.dot(v)).normalized();
}
// btMatrix3x3 takes its elements row by row, so the three columns are interleaved.
btMatrix3x3 BasisFromColumns(const btVector3& x, const btVector3& y, const btVector3& z) {
    return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}
float Radians(float degrees) { return degrees * 3.14159265f / 180.0f; }
} // namespace

void PhysicsWorld::RebuildJoint(JointState& s) {
    s.dirty = false;
    if (s.constraint) {
        dynamics_->removeConstraint(s.constraint.get());
        s.constraint.reset();
    }
    Joint& joint = *s.joint;
    Rigidbody* own = joint.GetComponent<Rigidbody>();
    BodyState* a = own ? own->state_ : nullptr;
    Rigidbody* other = joint.connectedBody.Get();
    BodyState* b = other ? other->state_ : nullptr;
    s.a = a;
    s.b = b;
    if (!a || !a->rb || a->dirty) {
        if (!s.warned) Log::Warning("Joint on '{}' needs an active rigid body on its object", joint.Owner().Name());
        s.warned = true;
        return;
    }
    // A null `other` means the joint holds to the world and goes on; a named body that is not
    // ready stops the build without a warning.
    if (other && (!b || !b->rb || b->dirty)) return; // waits for the connected body
    if (b == a) {
        if (!s.warned) Log::Warning("Joint on '{}' is connected to its own body", joint.Owner().Name());
        s.warned = true;
        return;
    }
    // Captured once and kept relative to the objects, so rebuilding after the bodies have moved
    // apart does not shift the attachment points.
    if (!s.framesKnown) {
        const Transform& t = joint.GetTransform();
        btVector3 main =
            ToBt(t.Rotation() * (glm::length(joint.axis) > 1e-6f ? glm::normalize(joint.axis) : Vec3(1, 0, 0)));
        btMatrix3x3 basis;
        // Bullet twists a cone-twist joint about its frame's X axis but turns a hinge about Z, so
        // the main axis goes into the first column here and the last one below.
        if (auto* cone = dynamic_cast<ConeTwistJoint*>(&joint)) {
            btVector3 y = ToBt(t.Rotation() * cone->swingAxis);
            // Keeps only the part of the swing axis square to the main axis; a parallel or zero
            // swing axis leaves nothing, and an arbitrary perpendicular stands in.
            y -= main * y.dot(main);
            y = y.length2() > 1e-8f ? y.normalized() : AnyPerpendicular(main);
            basis = BasisFromColumns(main, y, main.cross(y));
        } else {
            btVector3 x = AnyPerpendicular(main);
            basis = BasisFromColumns(x, main.cross(x), main);
        }
        btTransform world(basis, ToBt(t.TransformPoint(joint.anchor)));
        s.frameA = ObjectFrame(*a->transform).inverse() * world;
        s.frameB = b ? ObjectFrame(*b->transform).inverse() * world : world;
        s.framesKnown = true;
    }
    // Bullet measures frames from the centre of mass. Applying it here, not in the stored frames,
    // lets it change between rebuilds: with an unrotated com at (0, 1, 0), an anchor at (0, 3, 0)
    // becomes (0, 2, 0).
    btTransform fa = a->com.inverse() * s.frameA;
    btTransform fb = b ? b->com.inverse() * s.frameB : s.frameB;
    if (auto* hinge = dynamic_cast<HingeJoint*>(&joint)) {
        auto c = b ? std::make_unique<btHingeConstraint>(*a->rb, *b->rb, fa, fb)
                   : std::make_unique<btHingeConstraint>(*a->rb, fa);
        if (hinge->useLimits) c->setLimit(Radians(hinge->minAngle), Radians(hinge->maxAngle));
        s.constraint = std::move(c);
    } else if (auto* cone = dynamic_cast<ConeTwistJoint*>(&joint)) {
        auto c = b ? std::make_unique<btConeTwistConstraint>(*a->rb, *b->rb, fa, fb)
                   : std::make_unique<btConeTwistConstraint>(*a->rb, fa);
        // Bullet's first span turns about the frame's Z axis, the second about Y (our swing axis).
        c->setLimit(Radians(cone->swing2Limit), Radians(cone->swing1Limit), Radians(cone->twistLimit));
        s.constraint = std::move(c);
    } else {
        return;
    }
    // Bullet's second argument disables collision between the linked bodies, hence the negation.
    dynamics_->addConstraint(s.constraint.get(), !joint.enableCollision);
}

// ---- sync and step --------------------------------------------------------------------------
} // namespace engine::physics::internal
