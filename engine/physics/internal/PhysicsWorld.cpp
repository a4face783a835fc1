// The physics world: membership, transform sync, building bodies and joints, the step.
#include "engine/physics/internal/PhysicsWorld.h"

#include "engine/core/Core.h"
#include "engine/physics/internal/MeshShape.h"
#include "engine/scene/ProjectSettings.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>

namespace engine::physics_internal {
namespace {

std::atomic<long long> g_bulletAllocations{0};
void* CountingAlloc(size_t n) {
    g_bulletAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n);
}
void CountingFree(void* p) { std::free(p); }

// Lets the layer matrix (read live, so layer changes apply at once) decide dynamic contacts.
class LayerDispatcher final : public btCollisionDispatcher {
public:
    LayerDispatcher(btCollisionConfiguration* config, const PhysicsWorld& world)
        : btCollisionDispatcher(config), world_(world) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        return btCollisionDispatcher::needsCollision(a, b) && world_.LayersAllow(a, b);
    }

private:
    const PhysicsWorld& world_;
};

const bool g_registered = [] {
    World::AddSystem(Phase::FixedPhysics, 0, [] { PhysicsWorld::Get().Step(Time::DeltaTime()); });
    World::AddSystem(Phase::FixedTriggers, 0, [] { PhysicsWorld::Get().DispatchTriggers(); });
    ResetRegistry::Add([] { PhysicsWorld::Get().Reset(); });
    return true;
}();

Vec3 AbsScale(const Transform& t) {
    Vec3 s = t.LossyScale();
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

btTransform ObjectFrame(const Transform& t) { return btTransform(ToBt(t.Rotation()), ToBt(t.Position())); }

btTransform ComputePose(const ColliderProxy& p) {
    const Transform& t = *p.transform;
    Quat rot = p.upright ? Quat(1, 0, 0, 0) : t.Rotation();
    Vec3 offset = rot * (p.desc.center * t.LossyScale());
    return btTransform(ToBt(rot), ToBt(t.Position() + offset));
}

bool Near(const btTransform& a, const btTransform& b) {
    const float eps = 1e-5f;
    if ((a.getOrigin() - b.getOrigin()).length2() > eps * eps) return false;
    for (int i = 0; i < 3; ++i)
        if ((a.getBasis()[i] - b.getBasis()[i]).length2() > eps * eps) return false;
    return true;
}

float ShapeVolume(const ColliderProxy& p) {
    const float pi = 3.14159265f;
    if (p.kind == ColliderShape::Kind::Box) {
        btVector3 h = static_cast<const btBoxShape*>(p.shape.get())->getHalfExtentsWithMargin();
        return 8 * h.x() * h.y() * h.z();
    }
    float r = p.radius;
    return 4.0f / 3.0f * pi * r * r * r + pi * r * r * 2 * p.halfSegment;
}

float DampingFor(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0;
    return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

} // namespace

int ColliderProxy::Layer() const { return collider->Owner().Layer(); }

PhysicsWorld& PhysicsWorld::Get() {
    static PhysicsWorld* world = new PhysicsWorld();  // outlives every component
    return *world;
}

long long PhysicsWorld::BulletAllocations() { return g_bulletAllocations.load(std::memory_order_relaxed); }

PhysicsWorld::PhysicsWorld() {
    btAlignedAllocSetCustom(&CountingAlloc, &CountingFree);
    stack_.reserve(128);
    CreateDynamics();
}

void PhysicsWorld::CreateDynamics() {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<LayerDispatcher>(config_.get(), *this);
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    dynamics_->setGravity(ToBt(settings.gravity));
}

void PhysicsWorld::DestroyDynamics() {
    dynamics_.reset();
    solver_.reset();
    broadphase_.reset();
    dispatcher_.reset();
    config_.reset();
}

void PhysicsWorld::Reset() {
    for (JointState* j : joints_) {
        if (j->constraint) dynamics_->removeConstraint(j->constraint.get());
        j->joint->state_ = nullptr;
        delete j;
    }
    for (BodyState* b : bodies_) {
        if (b->rb && b->rb->getBroadphaseHandle()) dynamics_->removeRigidBody(b->rb.get());
        b->body->state_ = nullptr;
        delete b;
    }
    for (ColliderProxy* p : proxies_) {
        if (p->inDynamics) dynamics_->removeCollisionObject(&p->object);
        p->collider->proxy_ = nullptr;
        delete p;
    }
    joints_.clear();
    followed_.clear();  // the transforms may be gone already: no unwatching here
    reshape_.clear();
    toPush_.clear();
    bodies_.clear();
    writeOrder_.clear();
    proxies_.clear();
    triggers_.clear();
    found_.clear();
    pairs_.clear();
    previous_.clear();
    events_.clear();
    tree_.clear();
    ClearMeshShapes();
    settings = PhysicsSettings{};
    settingsRead_ = false;
    DestroyDynamics();
    CreateDynamics();
    structureDirty_ = attachDirty_ = false;
    writeOrderDirty_ = true;
    lastDt_ = 0;
}

PhysicsSettings& PhysicsWorld::Settings() {
    if (!settingsRead_) {
        settingsRead_ = true;
        ProjectSettings::Prepare();  // a project without settings keeps the defaults
        if (ProjectSettings::Loaded()) {
            const nlohmann::json& section = ProjectSettings::Section("physics");
            if (!section.is_null()) {
                settings = PhysicsSettings::FromJson(section);
                ApplySettings();
            }
        }
    }
    return settings;
}

void PhysicsWorld::ApplySettings() {
    dynamics_->setGravity(ToBt(settings.gravity));  // bodies that opted out keep theirs
}

// ---- colliders ------------------------------------------------------------------------------

void PhysicsWorld::Add(Collider& c) {
    if (c.proxy_) return;
    auto* p = new ColliderProxy;
    p->collider = &c;
    p->transform = &c.GetTransform();
    p->parent = p->transform->Parent();
    p->serial = c.serial_;
    p->controller = dynamic_cast<CharacterController*>(&c) != nullptr;
    p->object.setUserPointer(p);
    p->object.setUserIndex(1);
    c.proxy_ = p;
    proxies_.push_back(p);
    p->kind = c.Shape().kind;  // the shape itself is built at the next sync, once fields are set
    p->shapeDirty = true;
    p->trigger = c.IsTrigger() && !p->controller && p->kind != ColliderShape::Kind::Mesh;
    if (c.IsTrigger() && p->kind == ColliderShape::Kind::Mesh)
        Log::Warning("Mesh collider on '{}' cannot be a trigger; it stays solid", c.Owner().Name());
    if (p->trigger) triggers_.push_back(p);
    Attach(*p, p->controller || p->kind == ColliderShape::Kind::Mesh ? nullptr : FindBody(p->transform));
    PlaceInDynamics(*p);
    Follow(*p);
    structureDirty_ = true;
}

void PhysicsWorld::Remove(Collider& c) {
    ColliderProxy* p = c.proxy_;
    if (!p) return;
    RemoveFromDynamics(*p);
    if (p->leaf) tree_.remove(p->leaf);
    if (p->body) {
        std::erase(p->body->colliders, p);
        TakeOut(*p->body);
        p->body = nullptr;
    }
    Unfollow(*p);
    std::erase(proxies_, p);
    std::erase(triggers_, p);
    std::erase(reshape_, p);
    c.proxy_ = nullptr;
    delete p;
}

void PhysicsWorld::ShapeChanged(Collider& c) {
    if (!c.proxy_) return;
    c.proxy_->shapeDirty = true;
    reshape_.push_back(c.proxy_);
}

void PhysicsWorld::Follow(ColliderProxy& p) {
    Followed& f = followed_[p.transform];
    p.nextOnTransform = f.proxies;
    f.proxies = &p;
    p.transform->Watch();  // lists it, so the next sync builds the shape
}

void PhysicsWorld::Unfollow(ColliderProxy& p) {
    auto it = followed_.find(p.transform);
    if (it == followed_.end()) return;
    for (ColliderProxy** link = &it->second.proxies; *link; link = &(*link)->nextOnTransform)
        if (*link == &p) {
            *link = p.nextOnTransform;
            break;
        }
    p.nextOnTransform = nullptr;
    if (!it->second.proxies && !it->second.body) followed_.erase(it);
    p.transform->Unwatch();
}

void PhysicsWorld::BuildShape(ColliderProxy& p) {
    // A body's shape points at this one: take the body out before the shape goes.
    if (p.body) TakeOut(*p.body);
    bool wasInDynamics = p.inDynamics;
    RemoveFromDynamics(p);

    p.desc = p.collider->Shape();
    p.kind = p.desc.kind;
    p.upright = p.desc.upright;
    p.scale = AbsScale(*p.transform);
    p.shape = MakeShape(p.desc, p.scale, p.mesh, p);
    p.shapeDirty = false;
    p.object.setCollisionShape(p.shape.get());
    btTransform pose = ComputePose(p);
    p.object.setWorldTransform(pose);
    if (p.shape) {
        btVector3 mn, mx;
        p.shape->getAabb(pose, mn, mx);
        btDbvtVolume vol = btDbvtVolume::FromMM(mn, mx);
        if (p.leaf)
            tree_.update(p.leaf, vol);
        else
            p.leaf = tree_.insert(vol, &p);
    } else if (p.leaf) {
        tree_.remove(p.leaf);
        p.leaf = nullptr;
    }
    if (wasInDynamics || p.controller || !p.body) PlaceInDynamics(p);
}

void PhysicsWorld::UpdatePose(ColliderProxy& p) {
    Vec3 s = AbsScale(*p.transform);
    if (p.shapeDirty || glm::any(glm::greaterThan(glm::abs(s - p.scale), Vec3(1e-6f)))) {
        BuildShape(p);
        return;
    }
    if (!p.shape) return;
    btTransform pose = ComputePose(p);
    p.object.setWorldTransform(pose);
    btVector3 mn, mx;
    p.shape->getAabb(pose, mn, mx);
    btDbvtVolume vol = btDbvtVolume::FromMM(mn, mx);
    tree_.update(p.leaf, vol);
    if (p.inDynamics) dynamics_->updateSingleAabb(&p.object);
    if (p.body && !p.trigger && !p.body->dirty && p.body->compound) {
        BodyState& b = *p.body;
        btTransform rel = (ObjectFrame(*b.transform) * b.com).inverse() * pose;
        if (!Near(rel, p.inBody) && b.rb && b.rb->getCollisionShape() != b.compound.get()) {
            TakeOut(b);  // moved off the centre of a single-shape body: build it again
        } else if (!Near(rel, p.inBody)) {
            if (p.childIndex >= 0 && p.childIndex < b.compound->getNumChildShapes())
                b.compound->updateChildTransform(p.childIndex, rel);
            p.inBody = rel;
        }
    }
}

void PhysicsWorld::PlaceInDynamics(ColliderProxy& p) {
    bool want = p.shape && !p.trigger && (p.controller || !p.body);
    if (want == p.inDynamics) return;
    if (!want) {
        RemoveFromDynamics(p);
        return;
    }
    int flags = p.object.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (p.controller) {
        p.object.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        p.object.setActivationState(DISABLE_DEACTIVATION);
    } else {
        p.object.setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
    }
    dynamics_->addCollisionObject(&p.object, btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    p.inDynamics = true;
}

void PhysicsWorld::RemoveFromDynamics(ColliderProxy& p) {
    if (!p.inDynamics) return;
    dynamics_->removeCollisionObject(&p.object);
    p.inDynamics = false;
}

BodyState* PhysicsWorld::FindBody(Transform* t) const {
    for (; t; t = t->Parent())
        if (auto* rb = t->Owner().GetComponent<Rigidbody>(); rb && rb->state_) return rb->state_;
    return nullptr;
}

void PhysicsWorld::Attach(ColliderProxy& p, BodyState* body) {
    if (p.body == body) return;
    if (p.body) {
        std::erase(p.body->colliders, &p);
        TakeOut(*p.body);
    }
    p.body = body;
    if (body) {
        auto at = std::lower_bound(body->colliders.begin(), body->colliders.end(), &p,
                                   [](const ColliderProxy* a, const ColliderProxy* b) { return a->serial < b->serial; });
        body->colliders.insert(at, &p);
        TakeOut(*body);
    }
    PlaceInDynamics(p);
}

// ---- bodies ---------------------------------------------------------------------------------

void PhysicsWorld::Add(Rigidbody& r) {
    if (r.state_) return;
    auto* b = new BodyState;
    b->body = &r;
    b->transform = &r.GetTransform();
    r.state_ = b;
    bodies_.push_back(b);
    followed_[b->transform].body = b;
    b->transform->Watch();
    attachDirty_ = structureDirty_ = writeOrderDirty_ = true;
}

void PhysicsWorld::Remove(Rigidbody& r) {
    BodyState* b = r.state_;
    if (!b) return;
    RemoveBodyConstraints(*b);
    for (JointState* j : joints_)
        if (j->a == b || j->b == b) {
            j->a = j->b = nullptr;
            j->dirty = true;
        }
    if (b->rb && b->rb->getBroadphaseHandle()) {
        if (!b->rb->isStaticOrKinematicObject()) {
            r.velocity_ = FromBt(b->rb->getLinearVelocity());
            r.angularVelocity_ = FromBt(b->rb->getAngularVelocity());
        }
        dynamics_->removeRigidBody(b->rb.get());
    }
    for (ColliderProxy* p : b->colliders) {
        p->body = nullptr;
        PlaceInDynamics(*p);
    }
    std::erase(bodies_, b);
    std::erase(writeOrder_, b);
    std::erase(toPush_, b);
    if (auto it = followed_.find(b->transform); it != followed_.end()) {
        it->second.body = nullptr;
        if (!it->second.proxies) followed_.erase(it);
    }
    b->transform->Unwatch();
    r.state_ = nullptr;
    delete b;
    attachDirty_ = structureDirty_ = writeOrderDirty_ = true;
}

void PhysicsWorld::BodyChanged(Rigidbody& r) {
    BodyState* b = r.state_;
    if (!b) return;
    TakeOut(*b);
    writeOrderDirty_ = true;
}

void PhysicsWorld::TakeOut(BodyState& b) {
    RemoveBodyConstraints(b);
    if (b.rb && b.rb->getBroadphaseHandle()) {
        if (!b.rb->isStaticOrKinematicObject()) {
            b.body->velocity_ = FromBt(b.rb->getLinearVelocity());
            b.body->angularVelocity_ = FromBt(b.rb->getAngularVelocity());
        }
        dynamics_->removeRigidBody(b.rb.get());
    }
    b.dirty = true;
    structureDirty_ = true;
}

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
        p->inBody = fromCom * toObject * ComputePose(*p);
        p->childIndex = compound->getNumChildShapes();
        compound->addChildShape(p->inBody, p->shape.get());
    }
    b.hasShapes = compound->getNumChildShapes() > 0;
    if (!b.hasShapes) compound->addChildShape(btTransform::getIdentity(), &b.placeholder);
    // One collider centred on the body needs no compound; plain convex pairs cost less and
    // allocate nothing when contacts begin and end.
    btCollisionShape* single = nullptr;
    if (compound->getNumChildShapes() == 1 && b.hasShapes && Near(compound->getChildTransform(0), btTransform::getIdentity()))
        single = compound->getChildShape(0);

    float mass = r.isKinematic_ ? 0.0f : std::max(r.mass_, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (!r.isKinematic_) {
        if (b.hasShapes)
            (single ? single : compound.get())->calculateLocalInertia(mass, inertia);
        else
            b.placeholder.calculateLocalInertia(mass, inertia);
        for (int i = 0; i < 3; ++i)
            if (!(inertia[i] > 1e-6f * mass)) inertia[i] = 1e-3f * mass;
    }
    b.target = object * b.com;
    btRigidBody::btRigidBodyConstructionInfo info(mass, &b, single ? single : compound.get(), inertia);
    info.m_friction = 0.6f;
    info.m_restitution = 0;
    auto rb = std::make_unique<btRigidBody>(info);
    rb->setUserPointer(&b);
    rb->setUserIndex(2);
    if (r.isKinematic_) {
        rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->setActivationState(DISABLE_DEACTIVATION);
    }
    if (!r.useGravity_) rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.rb = std::move(rb);        // the old body goes before its compound
    b.compound = std::move(compound);
    if (b.hasShapes)
        dynamics_->addRigidBody(b.rb.get());
    else
        dynamics_->addRigidBody(b.rb.get(), btBroadphaseProxy::DefaultFilter, 0);
    if (!r.useGravity_) b.rb->setGravity(btVector3(0, 0, 0));
    float dt = lastDt_ > 0 ? lastDt_ : Time::FixedDeltaTime();
    b.rb->setDamping(DampingFor(r.drag_, dt), DampingFor(r.angularDrag_, dt));
    if (!r.isKinematic_) {
        b.rb->setLinearVelocity(ToBt(r.velocity_));
        b.rb->setAngularVelocity(ToBt(r.angularVelocity_));
    }
    b.version = b.transform->Version();
    b.dirty = false;
    for (JointState* j : joints_)
        if (j->a == &b || j->b == &b || !j->constraint) j->dirty = true;
}

void PhysicsWorld::PushBody(BodyState& b) {
    if (!b.rb || b.dirty) return;
    btTransform t = ObjectFrame(*b.transform) * b.com;
    b.target = t;
    if (b.body->isKinematic_) return;  // the step reads the target and derives the velocity
    b.rb->setWorldTransform(t);
    b.rb->setInterpolationWorldTransform(t);
    b.rb->activate(true);
    if (b.rb->getBroadphaseHandle()) dynamics_->updateSingleAabb(b.rb.get());
}

// ---- joints ---------------------------------------------------------------------------------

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
    s->framesKnown = false;
    s->dirty = true;
    structureDirty_ = true;
}

namespace {
btVector3 AnyPerpendicular(const btVector3& v) {
    btVector3 p = std::fabs(v.x()) < 0.9f ? btVector3(1, 0, 0) : btVector3(0, 1, 0);
    return (p - v * p.dot(v)).normalized();
}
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
    if (other && (!b || !b->rb || b->dirty)) return;  // waits for the connected body
    if (b == a) {
        if (!s.warned) Log::Warning("Joint on '{}' is connected to its own body", joint.Owner().Name());
        s.warned = true;
        return;
    }
    if (!s.framesKnown) {
        const Transform& t = joint.GetTransform();
        btVector3 main = ToBt(t.Rotation() * (glm::length(joint.axis) > 1e-6f ? glm::normalize(joint.axis) : Vec3(1, 0, 0)));
        btMatrix3x3 basis;
        if (auto* cone = dynamic_cast<ConeTwistJoint*>(&joint)) {
            btVector3 y = ToBt(t.Rotation() * cone->swingAxis);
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
    dynamics_->addConstraint(s.constraint.get(), !joint.enableCollision);
}

// ---- sync and step --------------------------------------------------------------------------

void PhysicsWorld::Build() {
    if (!structureDirty_) return;
    for (int pass = 0; pass < 4 && structureDirty_; ++pass) {
        structureDirty_ = false;
        if (attachDirty_) {
            attachDirty_ = false;
            for (ColliderProxy* p : proxies_)
                if (!p->controller && p->kind != ColliderShape::Kind::Mesh) Attach(*p, FindBody(p->transform));
            structureDirty_ = false;
        }
        for (BodyState* b : bodies_)
            if (b->dirty) RebuildBody(*b);
        for (JointState* j : joints_)
            if (j->dirty) RebuildJoint(*j);
    }
    if (writeOrderDirty_) {
        writeOrderDirty_ = false;
        writeOrder_.clear();
        for (BodyState* b : bodies_) {
            b->depth = 0;
            for (Transform* t = b->transform->Parent(); t; t = t->Parent()) ++b->depth;
            writeOrder_.push_back(b);
        }
        std::stable_sort(writeOrder_.begin(), writeOrder_.end(),
                         [](const BodyState* x, const BodyState* y) { return x->depth < y->depth; });
    }
}

void PhysicsWorld::SyncProxy(ColliderProxy& p) {
    uint64_t v = p.transform->Version();
    if (v == p.version && !p.shapeDirty) return;
    p.version = v;
    if (p.transform->Parent() != p.parent) {
        p.parent = p.transform->Parent();
        attachDirty_ = structureDirty_ = writeOrderDirty_ = true;
    }
    UpdatePose(p);
}

void PhysicsWorld::Sync() {
    Settings();
    Build();
    // Colliders first, then bodies: a collider may take its body out to be built again.
    Transform::DrainChanged([this](Transform& t) {
        auto it = followed_.find(&t);
        if (it == followed_.end()) return;
        for (ColliderProxy* p = it->second.proxies; p; p = p->nextOnTransform) SyncProxy(*p);
        if (it->second.body) toPush_.push_back(it->second.body);
    });
    for (ColliderProxy* p : reshape_) SyncProxy(*p);
    reshape_.clear();
    for (BodyState* b : toPush_) {
        uint64_t v = b->transform->Version();
        if (v == b->version) continue;
        b->version = v;
        PushBody(*b);
    }
    toPush_.clear();
    Build();
}

void PhysicsWorld::Step(float dt) {
    if (dt <= 0) return;
    Sync();
    if (dt != lastDt_) {
        lastDt_ = dt;
        for (BodyState* b : bodies_)
            if (b->rb) b->rb->setDamping(DampingFor(b->body->drag_, dt), DampingFor(b->body->angularDrag_, dt));
    }
    dynamics_->stepSimulation(dt, 0, dt);
    WriteBack();
}

void PhysicsWorld::WriteBack() {
    for (BodyState* b : writeOrder_) {
        if (!b->rb || !b->rb->getBroadphaseHandle() || b->body->isKinematic_ || !b->rb->isActive()) continue;
        btTransform t = b->rb->getWorldTransform() * b->com.inverse();
        b->transform->SetPositionAndRotation(FromBt(t.getOrigin()), glm::normalize(FromBt(t.getRotation())));
    }
    for (BodyState* b : writeOrder_)
        if (!b->body->isKinematic_) b->version = b->transform->Version();
}

bool PhysicsWorld::LayersAllow(const btCollisionObject* a, const btCollisionObject* b) const {
    auto layerOf = [](const btCollisionObject* o) -> int {
        if (o->getUserIndex() == 1) return static_cast<const ColliderProxy*>(o->getUserPointer())->Layer();
        if (o->getUserIndex() == 2) {
            auto* s = static_cast<const BodyState*>(o->getUserPointer());
            return s->hasShapes ? s->transform->Owner().Layer() : -2;
        }
        return -1;
    };
    int la = layerOf(a), lb = layerOf(b);
    if (la == -2 || lb == -2) return false;
    if (la < 0 || lb < 0) return true;
    return settings.LayersCollide(la, lb);
}

} // namespace engine::physics_internal
