/*
 * Connects the component's stored values to the Bullet body that PhysicsWorld builds from them.
 * `state_` is set while the component is registered with the world and null otherwise. Changes to
 * mass, damping or the kinematic flag go through BodyChanged, which takes the body out to be
 * rebuilt, while velocities, forces and torques act directly on the body that Live returns. When
 * Live returns null, velocities are kept in the component and forces are dropped.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Core.h"
#include "engine/physics/internal/PhysicsWorld.h"

namespace engine {

using physics::internal::FromBt;
using physics::internal::PhysicsWorld;
using physics::internal::ToBt;

namespace {
// The Bullet body while this one simulates (dynamic and in the world), else null.
btRigidBody* Live(physics::internal::BodyState* s, bool kinematic) {
    // Build comes first so that a pending change, such as a new mass, is in the body before a
    // force acts on it. `rb` is read only afterwards, since a rebuild replaces it. Bullet gives a
    // body a broadphase handle only while it is in a world.
    if (!s || kinematic) return nullptr;
    PhysicsWorld::Get().Build();
    return s->rb && s->rb->getBroadphaseHandle() ? s->rb.get() : nullptr;
}
} // namespace

Rigidbody::Rigidbody() = default;

// Remove clears `state_`, so a component that was disabled beforehand does not touch the world
// here.
Rigidbody::~Rigidbody() {
    if (state_) PhysicsWorld::Get().Remove(*this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Get().Add(*this); }
void Rigidbody::OnDisable() { PhysicsWorld::Get().Remove(*this); }

void Rigidbody::SetMass(float kg) {
    // The negated test refuses NaN as well as zero and negative masses.
    if (!(kg > 0)) {
        Log::Warning("Mass {} on '{}' must be above 0; kept {}", kg, Owner().Name(), mass_);
        return;
    }
    mass_ = kg;
    PhysicsWorld::Get().BodyChanged(*this);
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (kinematic == isKinematic_) return;
    // The velocities must be saved before the flag changes and BodyChanged runs, while the body
    // still counts as dynamic. A body leaving kinematic mode gets null here and keeps its stored
    // velocities, which RebuildBody then hands to the new body.
    if (btRigidBody* rb = Live(state_, isKinematic_)) {
        velocity_ = FromBt(rb->getLinearVelocity());
        angularVelocity_ = FromBt(rb->getAngularVelocity());
    }
    isKinematic_ = kinematic;
    PhysicsWorld::Get().BodyChanged(*this);
}

// Changes the existing body in place, without a rebuild. If there is no body yet, RebuildBody
// picks up `useGravity_` later.
void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
    if (!state_ || !state_->rb) return;
    btRigidBody& rb = *state_->rb;
    if (use) {
        // The flag only tells Bullet's world whether to assign its gravity to the body, so the
        // body's own gravity must be set as well.
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(ToBt(PhysicsWorld::Get().Settings().gravity));
    } else {
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
    // A sleeping body would otherwise stay where it is, even with gravity switched on.
    rb.activate(true);
}

void Rigidbody::SetDrag(float drag) {
    // With the zero first, std::max turns NaN into 0 as well as negative values.
    drag_ = std::max(0.0f, drag);
    PhysicsWorld::Get().BodyChanged(*this);
}

void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = std::max(0.0f, drag);
    PhysicsWorld::Get().BodyChanged(*this);
}

Vec3 Rigidbody::Velocity() const {
    if (btRigidBody* rb = Live(state_, isKinematic_)) return FromBt(rb->getLinearVelocity());
    return velocity_;
}

void Rigidbody::SetVelocity(const Vec3& v) {
    // Stored before Live is called, because Live may rebuild the body and a rebuild starts from
    // this value.
    velocity_ = v;
    if (btRigidBody* rb = Live(state_, isKinematic_)) {
        rb->setLinearVelocity(ToBt(v));
        rb->activate(true);
    }
}

Vec3 Rigidbody::AngularVelocity() const {
    if (btRigidBody* rb = Live(state_, isKinematic_)) return FromBt(rb->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    angularVelocity_ = w;
    if (btRigidBody* rb = Live(state_, isKinematic_)) {
        rb->setAngularVelocity(ToBt(w));
        rb->activate(true);
    }
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    btRigidBody* rb = Live(state_, isKinematic_);
    if (!rb) return; // kinematic or not in the world: forces do nothing
    btVector3 f = ToBt(force);
    switch (mode) {
    case ForceMode::Force: rb->applyCentralForce(f); break;
    // Bullet divides forces by mass, so multiplying first cancels it: 3 m/s² on a 2 kg body is
    // passed as 6 N.
    case ForceMode::Acceleration: rb->applyCentralForce(f * mass_); break;
    case ForceMode::Impulse: rb->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: rb->setLinearVelocity(rb->getLinearVelocity() + f); break;
    }
    rb->activate(true);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    btRigidBody* rb = Live(state_, isKinematic_);
    if (!rb) return;
    btVector3 t = ToBt(torque);
    // The inertia is diagonal only in the body's own axes, so alpha is turned into them by the
    // transposed rotation, scaled per axis and turned back. For an unrotated body with inertia (1,
    // 2, 3), alpha (0, 4, 0) needs torque (0, 8, 0).
    auto inertiaTimes = [&](const btVector3& alpha) { // world torque giving angular acceleration alpha
        const btMatrix3x3& basis = rb->getWorldTransform().getBasis();
        btVector3 inertia = rb->getLocalInertia();
        btVector3 local = basis.transpose() * alpha;
        return basis * btVector3(local.x() * inertia.x(), local.y() * inertia.y(), local.z() * inertia.z());
    };
    switch (mode) {
    case ForceMode::Force: rb->applyTorque(t); break;
    case ForceMode::Acceleration: rb->applyTorque(inertiaTimes(t)); break;
    case ForceMode::Impulse: rb->applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange: rb->setAngularVelocity(rb->getAngularVelocity() + t); break;
    }
    rb->activate(true);
}

// Starts from the transform, not the Bullet pose, so a move shows before the next sync. Build runs
// first because a pending rebuild can shift `com`. Without a state the object's position stands
// in.
Vec3 Rigidbody::WorldCenterOfMass() const {
    const Transform& t = GetTransform();
    if (!state_) return t.Position();
    PhysicsWorld::Get().Build();
    return t.Position() + t.Rotation() * FromBt(state_->com.getOrigin());
}

bool Rigidbody::IsSleeping() const {
    btRigidBody* rb = Live(state_, isKinematic_);
    return rb && !rb->isActive();
}

void Rigidbody::WakeUp() {
    if (btRigidBody* rb = Live(state_, isKinematic_)) rb->activate(true);
}

// The velocities are run-time state and are not visited.
void Rigidbody::Fields(FieldVisitor& v) {
    v("mass", mass_);
    v("drag", drag_);
    v("angularDrag", angularDrag_);
    v("useGravity", useGravity_);
    v("isKinematic", isKinematic_);
}

} // namespace engine

ENGINE_REGISTER_COMPONENT(engine::Rigidbody, "Rigidbody")
