// The physics world's rigid bodies: membership, compounds, mass and pushing poses.
#include "engine/physics/internal/PhysicsWorld.h"

#include "engine/core/Core.h"
#include "engine/physics/internal/Poses.h"

#include <algorithm>

namespace engine::physics::internal {

// Only registers the body; a second call does nothing. The dirty flags leave creating the Bullet
// body to a later build.
void PhysicsWorld::Add(Rigidbody& r) {
    if (r.state_) return;
    auto* b = new BodyState;
    b->body = &r;
    b->transform = &r.GetTransform();
    r.state_ = b;
    bodies_.push_back(b);
    // Controllers are placed again only when the number of bodies goes from none to one, or back
    // to none in Remove. The list is updated first, so that they are placed under the new count.
    if (bodies_.size() == 1) PlaceControllers();
    followed_[b->transform].body = b;
    b->transform->Watch();
    attachDirty_ = structureDirty_ = writeOrderDirty_ = true;
}

// Clears every pointer to the state held in the lists here before deleting it. Constraints go
// first, because Bullet's constraints refer to the bodies they join.
void PhysicsWorld::Remove(Rigidbody& r) {
    BodyState* b = r.state_;
    if (!b) return;
    RemoveBodyConstraints(*b);
    for (JointState* j : joints_)
        if (j->a == b || j->b == b) {
            // Both sides are forgotten, not just this one, and the dirty flag has them looked up
            // again.
            j->a = j->b = nullptr;
            j->dirty = true;
        }
    RemoveKeepingVelocity(*b);
    for (ColliderProxy* p : b->colliders) {
        // Cleared before placing, so that the collider is treated as one without a body.
        p->body = nullptr;
        PlaceInDynamics(*p);
    }
    std::erase(bodies_, b);
    if (bodies_.empty()) PlaceControllers();
    std::erase(writeOrder_, b);
    std::erase(toPush_, b);
    if (auto it = followed_.find(b->transform); it != followed_.end()) {
        it->second.body = nullptr;
        // Colliders on the same transform share this entry, so it is erased only when they no
        // longer use it.
        if (!it->second.proxies) followed_.erase(it);
    }
    b->transform->Unwatch();
    r.state_ = nullptr;
    delete b;
    attachDirty_ = structureDirty_ = writeOrderDirty_ = true;
}

void PhysicsWorld::PlaceControllers() {
    for (ColliderProxy* p : proxies_)
        if (p->controller) PlaceInDynamics(*p);
}

// Takes the body out at once and leaves the rebuild for later, so several setters in a row do not
// each rebuild it.
void PhysicsWorld::BodyChanged(Rigidbody& r) {
    BodyState* b = r.state_;
    if (!b) return;
    TakeOut(*b);
    writeOrderDirty_ = true;
}

// Does nothing for a body already out of the world, so repeated calls cannot overwrite velocities
// stored since. Kinematic bodies are removed without copying, because their component keeps the
// velocity last written to it.
void PhysicsWorld::RemoveKeepingVelocity(BodyState& b) {
    if (!b.rb || !b.rb->getBroadphaseHandle()) return;
    if (!b.rb->isStaticOrKinematicObject()) { // the component carries it until the body is back
        b.body->velocity_ = FromBt(b.rb->getLinearVelocity());
        b.body->angularVelocity_ = FromBt(b.rb->getAngularVelocity());
    }
    dynamics_->removeRigidBody(b.rb.get());
}

void PhysicsWorld::TakeOut(BodyState& b) {
    RemoveBodyConstraints(b);
    RemoveKeepingVelocity(b);
    b.dirty = true;
    structureDirty_ = true;
}

// The constraint leaves the Bullet world before it is destroyed. The joint stays listed and is
// marked dirty to be built again.
void PhysicsWorld::RemoveBodyConstraints(BodyState& b) {
    for (JointState* j : joints_) {
        if (j->a != &b && j->b != &b) continue;
        if (j->constraint) {
            dynamics_->removeConstraint(j->constraint.get());
            j->constraint.reset();
        }
        j->dirty = true;
        structureDirty_ = true;
    }
}

void PhysicsWorld::RebuildBody(BodyState& b) {
    Rigidbody& r = *b.body;
    if (b.rb && b.rb->getBroadphaseHandle()) {
        RemoveBodyConstraints(b);
        dynamics_->removeRigidBody(b.rb.get());
    }
    btTransform object = ObjectFrame(*b.transform);
    btTransform toObject = object.inverse();

    // Centre of mass: the volume-weighted centre of the solid colliders.
    btVector3 weighted(0, 0, 0);
    // With volume 1 at x = 0 and volume 3 at x = 4, the centre lands at x = 3. The tiny minimum
    // volume keeps flat or empty shapes counted and the total above zero. With no solid collider
    // the centre stays at the object's origin.
    float total = 0;
    for (ColliderProxy* p : b.colliders) {
        if (p->trigger || !p->shape) continue;
        float v = std::max(ShapeVolume(*p), 1e-9f);
        weighted += (toObject * ComputePose(*p)).getOrigin() * v;
        total += v;
    }
    b.com = btTransform::getIdentity();
    if (total > 0) b.com.setOrigin(weighted / total);
    btTransform fromCom = b.com.inverse();

    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.colliders.size()) + 1);
    for (ColliderProxy* p : b.colliders) {
        if (p->trigger || !p->shape) continue;
        // Bullet takes a body's origin as its centre of mass, so shapes are stored relative to it:
        // the collider at x = 4 with the centre at x = 3 gets offset 1.
        p->inBody = fromCom * toObject * ComputePose(*p);
        p->childIndex = compound->getNumChildShapes();
        compound->addChildShape(p->inBody, p->shape.get());
    }
    b.hasShapes = compound->getNumChildShapes() > 0;
    // A Bullet body needs a shape even without solid colliders. This one is added below with an
    // empty collision mask, so it touches nothing.
    if (!b.hasShapes) compound->addChildShape(btTransform::getIdentity(), &b.placeholder);
    // One collider centred on the body needs no compound; plain convex pairs cost less and
    // allocate nothing when contacts begin and end.
    btCollisionShape* single = nullptr;
    // Using the child directly drops its offset, so the offset must be close to identity. A lone
    // solid collider is already centred by the step above, which leaves its rotation to decide.
    if (compound->getNumChildShapes() == 1 && b.hasShapes &&
        Near(compound->getChildTransform(0), btTransform::getIdentity()))
        single = compound->getChildShape(0);

    // Bullet takes mass 0 as not dynamic, so a dynamic body gets a small minimum instead.
    float mass = r.isKinematic_ ? 0.0f : std::max(r.mass_, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (!r.isKinematic_) {
        if (b.hasShapes)
            (single ? single : compound.get())->calculateLocalInertia(mass, inertia);
        else
            b.placeholder.calculateLocalInertia(mass, inertia);
        // Bullet treats zero inertia as an axis that cannot turn. At mass 2, an axis at or below
        // 0.000002, or NaN, is raised to 0.002.
        for (int i = 0; i < 3; ++i)
            if (!(inertia[i] > 1e-6f * mass)) inertia[i] = 1e-3f * mass;
    }
    // Set before the body is constructed, because `b` is its motion state and Bullet's constructor
    // asks that for the starting pose.
    b.target = object * b.com;
    btRigidBody::btRigidBodyConstructionInfo info(mass, &b, single ? single : compound.get(), inertia);
    info.m_friction = 0.6f;
    info.m_restitution = 0;
    auto rb = std::make_unique<btRigidBody>(info);
    rb->setUserPointer(&b);
    SetKind(*rb, ObjectKind::Body);
    if (r.isKinematic_) {
        rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->setActivationState(DISABLE_DEACTIVATION);
    }
    // Must precede addRigidBody, which would otherwise give the body the world's gravity.
    if (!r.useGravity_) rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.rb = std::move(rb); // the old body goes before its compound
    b.compound = std::move(compound);
    b.rb->setUserIndex2(DynamicsLayer(b));
    if (b.hasShapes)
        dynamics_->addRigidBody(b.rb.get());
    else
        dynamics_->addRigidBody(b.rb.get(), btBroadphaseProxy::DefaultFilter, 0);
    if (!r.useGravity_) b.rb->setGravity(btVector3(0, 0, 0));
    // Damping is worked out for a step length; until one has been recorded, the configured fixed
    // step is used.
    float dt = lastDt_ > 0 ? lastDt_ : Time::FixedDeltaTime();
    b.rb->setDamping(DampingFor(r.drag_, dt), DampingFor(r.angularDrag_, dt));
    if (!r.isKinematic_) {
        b.rb->setLinearVelocity(ToBt(r.velocity_));
        b.rb->setAngularVelocity(ToBt(r.angularVelocity_));
    }
    b.version = b.transform->Version();
    b.dirty = false;
    // Joints without a constraint are marked too, since this body may be the side they were
    // waiting for.
    for (JointState* j : joints_)
        if (j->a == &b || j->b == &b || !j->constraint) j->dirty = true;
}

void PhysicsWorld::PushBody(BodyState& b) {
    // A dirty body is skipped, as its rebuild reads the transform anyway.
    if (!b.rb || b.dirty) return;
    btTransform t = ObjectFrame(*b.transform) * b.com;
    b.target = t;
    if (b.body->isKinematic_) return; // the step reads the target and derives the velocity
    b.rb->setWorldTransform(t);
    // Without this, Bullet could interpolate from the pose before the move.
    b.rb->setInterpolationWorldTransform(t);
    b.rb->activate(true);
    // Refreshes the bounds now, so the broadphase does not keep the body at its old place until
    // the next step.
    if (b.rb->getBroadphaseHandle()) dynamics_->updateSingleAabb(b.rb.get());
}

// ---- joints ---------------------------------------------------------------------------------
} // namespace engine::physics::internal
