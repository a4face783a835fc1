#pragma once
// Collider: a shape on a scene object that takes part in contacts, triggers and queries while it
// is enabled and its object is active. It follows its object's world transform (scaled by the
// transform's lossy scale). Its object's layer and tag decide filtering; a layer change takes
// effect from the next query or step. Colliders of an object with a rigid body, or of its
// children, move with that body (`AttachedRigidbody`); the others are static level geometry.
#include "engine/core/Component.h"
#include "engine/physics/ColliderShape.h"

#include <cstdint>
#include <utility>

namespace engine {

class Rigidbody;

namespace physics::internal {
class PhysicsWorld;
struct ColliderProxy;
} // namespace physics::internal

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    /// A trigger reports overlaps (OnTriggerEnter/Stay/Exit) instead of blocking.
    bool IsTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);

    /// The rigid body this collider moves with: its own object's or the nearest parent's (enabled)
    /// body; null for static colliders and for character controllers.
    Rigidbody* AttachedRigidbody() const;

    /// World-space bounds (min, max) of the shape; a point at the object's position while the
    /// collider is not in the physics world.
    std::pair<Vec3, Vec3> Bounds() const;

    /// Rank of this collider in creation order: queries report colliders in this order.
    uint64_t CreationOrder() const { return serial_; }

    /// The shape as the physics world builds it.
    virtual ColliderShape Shape() const = 0;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    /// Call after changing a field the shape depends on.
    void ShapeChanged();

private:
    friend class physics::internal::PhysicsWorld;
    bool isTrigger_ = false;
    uint64_t serial_;
    physics::internal::ColliderProxy* proxy_ = nullptr;
};

} // namespace engine
