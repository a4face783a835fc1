// The physics world itself: Bullet's dynamics world, its allocation count, settings and reset.
// Colliders, bodies, joints and the step live in files of their own.
#include "engine/physics/internal/PhysicsWorld.h"

#include "engine/core/Core.h"
#include "engine/physics/internal/MeshShape.h"
#include "engine/scene/ProjectSettings.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace engine::physics::internal {
namespace {

std::atomic<long long> g_bulletAllocations{0};
void* CountingAlloc(size_t n) {
    g_bulletAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n);
}
void CountingFree(void* p) { std::free(p); }

ENGINE_REGISTER_SYSTEM(Phase::FixedPhysics, 0, [] { PhysicsWorld::Get().Step(Time::DeltaTime()); })
ENGINE_REGISTER_SYSTEM(Phase::FixedTriggers, 0, [] { PhysicsWorld::Get().DispatchTriggers(); })
const bool g_registered = ResetRegistry::Add([] { PhysicsWorld::Get().Reset(); });

} // namespace

int ColliderProxy::Layer() const { return collider->Owner().Layer(); }

PhysicsWorld& PhysicsWorld::Get() {
    static PhysicsWorld* world = new PhysicsWorld(); // outlives every component
    return *world;
}

long long PhysicsWorld::BulletAllocations() { return g_bulletAllocations.load(std::memory_order_relaxed); }

PhysicsWorld::PhysicsWorld() {
    btAlignedAllocSetCustom(&CountingAlloc, &CountingFree);
    stack_.reserve(128);
    // Room for a query or a move inside a dense crowd from the first step (8 KiB each), so a
    // crowd piling up later in a level does not grow them mid-step.
    found_.reserve(1024);
    scope_.reserve(1024);
    touched_.reserve(1024);
    CreateDynamics();
}

void PhysicsWorld::CreateDynamics() {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = MakeLayerDispatcher(*config_, *this);
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ =
        std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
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
    followed_.clear(); // the transforms may be gone already: no unwatching here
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
    touched_.clear();
    triggersKnown_ = false;
    tree_.clear();
    triggerTree_.clear();
    movers_.Clear();
    for (Snapshot& s : snapshots_) s = Snapshot{};
    for (uint64_t& c : changes_) ++c;
    ClearMeshShapes();
    settings = PhysicsSettings{};
    settingsRead_ = false;
    DestroyDynamics();
    CreateDynamics();
    structureDirty_ = attachDirty_ = false;
    writeOrderDirty_ = true;
    dynamicsLayers_ = ~0ull;
    lastDt_ = 0;
}

PhysicsSettings& PhysicsWorld::Settings() {
    if (!settingsRead_) {
        settingsRead_ = true;
        ProjectSettings::Prepare(); // a project without settings keeps the defaults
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
    dynamics_->setGravity(ToBt(settings.gravity)); // bodies that opted out keep theirs
}

} // namespace engine::physics::internal
