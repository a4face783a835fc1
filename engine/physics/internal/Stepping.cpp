// The physics world's sync and step: pushing changed transforms, building what is pending, stepping
// Bullet and writing dynamic bodies back.
#include "engine/physics/internal/PhysicsWorld.h"

#include "engine/core/Core.h"
#include "engine/physics/internal/Poses.h"

#include <algorithm>

namespace engine::physics::internal {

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

} // namespace engine::physics::internal
