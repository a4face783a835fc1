// The physics world's sync and step: pushing changed transforms, building what is pending, stepping
// Bullet and writing dynamic bodies back.
#include "engine/physics/internal/PhysicsWorld.h"

#include "engine/core/Core.h"
#include "engine/physics/internal/Poses.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace engine::physics::internal {
namespace {
double g_bulletStepSeconds = 0;
} // namespace

double PhysicsWorld::BulletStepSeconds() { return g_bulletStepSeconds; }

// Rebuilds what is marked dirty, bodies after attachments and joints after bodies. Work that
// raises structureDirty_ again gets another pass, up to four; what is left waits for the next
// call.
void PhysicsWorld::Build() {
    if (!structureDirty_) return;
    for (int pass = 0; pass < 4 && structureDirty_; ++pass) {
        structureDirty_ = false;
        if (attachDirty_) {
            attachDirty_ = false;
            for (ColliderProxy* p : proxies_)
                if (!p->controller && p->kind != ColliderShape::Kind::Mesh) Attach(*p, FindBody(p->transform));
            // Attaching needs no extra pass, since the dirty bodies and joints are handled right
            // below.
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
        // Parents are written before their children, because moving a parent afterwards would
        // carry along a child already placed.
        std::stable_sort(writeOrder_.begin(), writeOrder_.end(),
                         [](const BodyState* x, const BodyState* y) { return x->depth < y->depth; });
    }
}

void PhysicsWorld::SyncProxy(ColliderProxy& p) {
    uint64_t v = p.transform->Version();
    if (v == p.version && !p.shapeDirty) return;
    p.version = v;
    // A new parent can mean a different body above the collider and a different depth, so
    // attachments and write order are both redone.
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
        // An equal version means the body already has this pose, as after WriteBack.
        if (v == b->version) continue;
        b->version = v;
        PushBody(*b);
    }
    toPush_.clear();
    // The pushes above may have marked bodies or attachments dirty, and these must be ready before
    // a step or query.
    Build();
}

void PhysicsWorld::Step(float dt) {
    if (dt <= 0) return;
    Sync();
    // DampingFor depends on dt, so a new step length needs new values on the existing bodies.
    if (dt != lastDt_) {
        lastDt_ = dt;
        for (BodyState* b : bodies_)
            if (b->rb) b->rb->setDamping(DampingFor(b->body->drag_, dt), DampingFor(b->body->angularDrag_, dt));
    }
    RefreshDynamicsLayers();
    auto start = std::chrono::steady_clock::now();
    // With zero substeps Bullet advances once by exactly dt instead of saving up time for fixed
    // steps.
    dynamics_->stepSimulation(dt, 0, dt);
    g_bulletStepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    WriteBack();
}

void PhysicsWorld::WriteBack() {
    for (BodyState* b : writeOrder_) {
        if (!b->rb || !b->rb->getBroadphaseHandle() || b->body->isKinematic_ || !b->rb->isActive()) continue;
        const btTransform& now = b->rb->getWorldTransform();
        if (now == b->written) continue; // did not move: the transform says so already
        b->written = now;
        // The body's pose is the object's frame times com, so the inverse of com leads back to the
        // frame.
        btTransform t = b->com.getOrigin().isZero() ? now : now * b->com.inverse(); // a centred body is its frame
        Transform& transform = *b->transform;
        uint64_t before = transform.Version();
        transform.SetPositionAndRotation(FromBt(t.getOrigin()), glm::normalize(FromBt(t.getRotation())));
        if (!transform.Parent()) FollowWriteBack(*b, before);
    }
    // Versions are read after the last write, so the next Sync does not push these same poses back
    // into Bullet.
    for (BodyState* b : writeOrder_)
        if (!b->body->isKinematic_) b->version = b->transform->Version();
}

// Updates the colliders on a root body's own object straight away, sparing the next Sync that
// work.
void PhysicsWorld::FollowWriteBack(BodyState& b, uint64_t versionBefore) {
    const Transform& t = *b.transform;
    // A root transform's world values are its local ones; its lossy scale is its local scale.
    const Vec3& scale = t.LocalScale();
    for (ColliderProxy* p : b.colliders) {
        // A version other than versionBefore means a change from elsewhere is still pending, and
        // that is left to the sync.
        if (p->transform != &t || p->version != versionBefore || p->shapeDirty || !p->shape) continue;
        if (glm::any(glm::greaterThan(glm::abs(glm::abs(scale) - p->scale), Vec3(1e-6f))))
            continue; // the sync rebuilds it
        p->version = t.Version();
        Changed(*p);
        btTransform pose = ComputePose(*p, t.LocalPosition(), t.LocalRotation(), scale);
        p->object.setWorldTransform(pose);
        btVector3 mn, mx;
        p->shape->getAabb(pose, mn, mx);
        Index(*p, btDbvtVolume::FromMM(mn, mx));
        if (p->inDynamics) dynamics_->updateSingleAabb(&p->object);
    }
}

} // namespace engine::physics::internal
