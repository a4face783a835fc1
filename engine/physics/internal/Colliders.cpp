// The physics world's colliders: membership, following their transforms, shapes and poses.
#include "engine/physics/internal/PhysicsWorld.h"

#include "engine/core/Core.h"
#include "engine/physics/internal/Poses.h"

#include <algorithm>

namespace engine::physics::internal {

void PhysicsWorld::Add(Collider& c) {
    if (c.proxy_) return;
    auto* p = new ColliderProxy;
    p->collider = &c;
    p->transform = &c.GetTransform();
    p->parent = p->transform->Parent();
    p->serial = c.serial_;
    p->controller = dynamic_cast<CharacterController*>(&c) != nullptr;
    p->object.setUserPointer(p);
    SetKind(p->object, ObjectKind::Collider);
    c.proxy_ = p;
    proxies_.push_back(p);
    Changed(*p);
    p->kind = c.Shape().kind; // the shape itself is built at the next sync, once fields are set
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
    Changed(*p);
    RemoveFromDynamics(*p);
    Unindex(*p);
    if (p->body) {
        std::erase(p->body->colliders, p);
        TakeOut(*p->body);
        p->body = nullptr;
    }
    Unfollow(*p);
    Untouch(*p);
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
    p.transform->Watch(); // lists it, so the next sync builds the shape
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

    Changed(p);
    p.desc = p.collider->Shape();
    p.kind = p.desc.kind;
    p.upright = p.desc.upright;
    p.lossy = p.transform->LossyScale();
    p.scale = glm::abs(p.lossy);
    p.shape = MakeShape(p.desc, p.scale, p.mesh, p);
    p.shapeDirty = false;
    p.object.setCollisionShape(p.shape.get());
    btTransform pose = ComputePose(p, p.lossy);
    p.object.setWorldTransform(pose);
    if (p.shape) {
        btVector3 mn, mx;
        p.shape->getAabb(pose, mn, mx);
        Index(p, btDbvtVolume::FromMM(mn, mx));
    } else {
        Unindex(p);
    }
    if (wasInDynamics || p.controller || !p.body) PlaceInDynamics(p);
}

void PhysicsWorld::MovePose(ColliderProxy& p) {
    Changed(p);
    btTransform pose = ComputePose(p, p.lossy);
    p.object.setWorldTransform(pose);
    btVector3 mn, mx;
    p.shape->getAabb(pose, mn, mx);
    Index(p, btDbvtVolume::FromMM(mn, mx));
    if (p.inDynamics) dynamics_->updateSingleAabb(&p.object);
}

void PhysicsWorld::UpdatePose(ColliderProxy& p) {
    const Vec3 lossy = p.transform->LossyScale();
    if (p.shapeDirty || glm::any(glm::greaterThan(glm::abs(glm::abs(lossy) - p.scale), Vec3(1e-6f)))) {
        BuildShape(p);
        return;
    }
    if (!p.shape) return;
    p.lossy = lossy;
    MovePose(p);
    const btTransform& pose = p.object.getWorldTransform();
    if (p.body && !p.trigger && !p.body->dirty && p.body->compound) {
        BodyState& b = *p.body;
        btTransform rel = (ObjectFrame(*b.transform) * b.com).inverse() * pose;
        if (!Near(rel, p.inBody) && b.rb && b.rb->getCollisionShape() != b.compound.get()) {
            TakeOut(b); // moved off the centre of a single-shape body: build it again
        } else if (!Near(rel, p.inBody)) {
            if (p.childIndex >= 0 && p.childIndex < b.compound->getNumChildShapes())
                b.compound->updateChildTransform(p.childIndex, rel);
            p.inBody = rel;
        }
    }
}

void PhysicsWorld::Touch(ColliderProxy& p) {
    if (p.touched >= 0) return;
    p.touched = static_cast<int>(touched_.size());
    touched_.push_back(&p);
}

void PhysicsWorld::Untouch(ColliderProxy& p) {
    if (p.touched < 0) return;
    touched_[p.touched] = touched_.back();
    touched_[p.touched]->touched = p.touched;
    touched_.pop_back();
    p.touched = -1;
}

// The leaf holds fat bounds: a collider that stays inside them (a body settling or jittering on
// the ground, a door swinging a little) costs the tree nothing. Queries check the tight bounds,
// so they meet the same candidates. Returns whether the leaf's bounds changed.
static bool PlaceLeaf(btDbvt& tree, btDbvtNode*& leaf, ColliderProxy& p, const btDbvtVolume& bounds) {
    if (leaf && leaf->volume.Contain(bounds)) return false;
    btDbvtVolume v = bounds;
    v.Expand(btVector3(kFatMargin, kFatMargin, kFatMargin));
    if (!leaf) {
        leaf = tree.insert(v, &p);
        return true;
    }
    // A small move stays inside a near ancestor: refit the nodes below it instead of taking the
    // leaf out and inserting it again.
    constexpr int kRefitLevels = 2;
    btDbvtNode* keeper = leaf->parent;
    for (int level = 0; keeper && level < kRefitLevels && !keeper->volume.Contain(v); ++level) keeper = keeper->parent;
    if (!keeper || !keeper->volume.Contain(v)) {
        tree.update(leaf, v);
        return true;
    }
    leaf->volume = v;
    for (btDbvtNode* n = leaf->parent; n != keeper; n = n->parent)
        Merge(n->childs[0]->volume, n->childs[1]->volume, n->volume);
    return true;
}

void PhysicsWorld::Index(ColliderProxy& p, const btDbvtVolume& bounds) {
    p.bounds = bounds;
    if (p.trigger && PlaceLeaf(triggerTree_, p.triggerLeaf, p, bounds)) ++triggerLayout_;
    if (p.controller && MoverGrid::Fits(bounds)) {
        if (p.leaf) {
            tree_.remove(p.leaf);
            p.leaf = nullptr;
            p.nearCount = -1;
        }
        movers_.Place(p, p.grid, bounds);
        return;
    }
    movers_.Remove(p.grid);
    if (PlaceLeaf(tree_, p.leaf, p, bounds)) p.nearCount = -1;
}

void PhysicsWorld::Unindex(ColliderProxy& p) {
    movers_.Remove(p.grid);
    if (p.leaf) tree_.remove(p.leaf);
    p.leaf = nullptr;
    p.nearCount = -1;
    if (p.triggerLeaf) {
        triggerTree_.remove(p.triggerLeaf);
        ++triggerLayout_;
    }
    p.triggerLeaf = nullptr;
}

void PhysicsWorld::PlaceInDynamics(ColliderProxy& p) {
    // Controllers are there for bodies to bump into: with no body in the world they stay out,
    // and moving them costs the dynamics world nothing.
    bool want = p.shape && !p.trigger && (p.controller ? !bodies_.empty() : !p.body);
    if (want == p.inDynamics) return;
    if (!want) {
        RemoveFromDynamics(p);
        return;
    }
    int flags =
        p.object.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (p.controller) {
        p.object.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        p.object.setActivationState(DISABLE_DEACTIVATION);
    } else {
        p.object.setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
    }
    p.object.setUserIndex2(DynamicsLayer(p));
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
    Touch(p); // which pairs it may form changes with its body
    if (p.body) {
        std::erase(p.body->colliders, &p);
        TakeOut(*p.body);
    }
    p.body = body;
    if (body) {
        auto at =
            std::lower_bound(body->colliders.begin(), body->colliders.end(), &p,
                             [](const ColliderProxy* a, const ColliderProxy* b) { return a->serial < b->serial; });
        body->colliders.insert(at, &p);
        TakeOut(*body);
    }
    PlaceInDynamics(p);
}

// ---- bodies ---------------------------------------------------------------------------------
} // namespace engine::physics::internal
