/*
 * Connects colliders to the physics world and describes the sphere, capsule, box and mesh shapes
 * to it. Enabling adds a collider and disabling removes it; proxy_ is non-null while the world
 * holds it. Setters store the new value before calling ShapeChanged, because Shape() builds its
 * description from the current fields.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Core.h"
#include "engine/graphics/Mesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/internal/PhysicsWorld.h"

#include <atomic>

namespace engine {

using physics::internal::PhysicsWorld;

namespace {
// Relaxed order is enough: serials must be unique and rising, but they guard no other data.
std::atomic<uint64_t> g_nextSerial{1};
}

Collider::Collider() : serial_(g_nextSerial.fetch_add(1, std::memory_order_relaxed)) {}

// Covers a collider destroyed while still in the world, which would otherwise keep a reference to
// a dead object.
Collider::~Collider() {
    if (proxy_) PhysicsWorld::Get().Remove(*this);
}

// The flag changes first, so the collider is added again with its new role. Setting the same value
// skips that work.
void Collider::SetTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    if (proxy_) {
        PhysicsWorld::Get().Remove(*this);
        PhysicsWorld::Get().Add(*this);
    }
}

// Mesh colliders and upright capsules never have a body. A collider in the world reads its body
// from the proxy after Build; one outside it walks up from its own object to the nearest enabled
// Rigidbody, passing over disabled ones.
Rigidbody* Collider::AttachedRigidbody() const {
    ColliderShape::Kind kind = Shape().kind;
    if (kind == ColliderShape::Kind::Mesh || Shape().upright) return nullptr;
    if (proxy_) {
        PhysicsWorld::Get().Build();
        return proxy_->body ? proxy_->body->body : nullptr;
    }
    for (Transform* t = &GetTransform(); t; t = t->Parent())
        if (auto* rb = t->Owner().GetComponent<Rigidbody>(); rb && rb->Enabled()) return rb;
    return nullptr;
}

// Sync comes before the proxy's shape and transform are read. A proxy without a shape also yields
// a point at the object's position.
std::pair<Vec3, Vec3> Collider::Bounds() const {
    if (proxy_) PhysicsWorld::Get().Sync();
    if (!proxy_ || !proxy_->shape) {
        Vec3 p = GetTransform().Position();
        return {p, p};
    }
    btVector3 mn, mx;
    proxy_->shape->getAabb(proxy_->object.getWorldTransform(), mn, mx);
    return {physics::internal::FromBt(mn), physics::internal::FromBt(mx)};
}

void Collider::Fields(FieldVisitor& v) { v("isTrigger", isTrigger_); }
void Collider::OnEnable() { PhysicsWorld::Get().Add(*this); }
void Collider::OnDisable() { PhysicsWorld::Get().Remove(*this); }
void Collider::ShapeChanged() { PhysicsWorld::Get().ShapeChanged(*this); }

// ---- the shapes -----------------------------------------------------------------------------

ColliderShape SphereCollider::Shape() const {
    // Just the fields this kind uses are set here and in the shapes below; the others keep
    // ColliderShape's defaults.
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = center_;
    s.radius = radius_;
    return s;
}
void SphereCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v("center", center_);
    v("radius", radius_);
}

void CapsuleCollider::SetAxis(int axis) {
    // A bad axis leaves the old one and the built shape untouched.
    if (axis < 0 || axis > 2) {
        Log::Error("Capsule axis {} on '{}' is not 0, 1 or 2", axis, Owner().Name());
        return;
    }
    axis_ = axis;
    ShapeChanged();
}
ColliderShape CapsuleCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center_;
    s.radius = radius_;
    s.height = height_;
    s.axis = axis_;
    return s;
}
void CapsuleCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v("center", center_);
    v("radius", radius_);
    v("height", height_);
    v("axis", axis_);
}

ColliderShape BoxCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = center_;
    s.size = size_;
    return s;
}
void BoxCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v("center", center_);
    v("size", size_);
}

void MeshCollider::SetMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    ShapeChanged();
}
ColliderShape MeshCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Mesh;
    s.mesh = mesh_;
    return s;
}
void MeshCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v("mesh", mesh_);
}

} // namespace engine

ENGINE_REGISTER_COMPONENT(engine::SphereCollider, "SphereCollider")
ENGINE_REGISTER_COMPONENT(engine::CapsuleCollider, "CapsuleCollider")
ENGINE_REGISTER_COMPONENT(engine::BoxCollider, "BoxCollider")
ENGINE_REGISTER_COMPONENT(engine::MeshCollider, "MeshCollider")
