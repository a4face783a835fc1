#pragma once
// A sphere collider. Its radius scales with the largest axis of the object's lossy scale.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    const Vec3& Center() const { return center_; }
    void SetCenter(const Vec3& center) {
        center_ = center;
        ShapeChanged();
    }
    float Radius() const { return radius_; }
    void SetRadius(float radius) {
        radius_ = radius;
        ShapeChanged();
    }

    ColliderShape Shape() const override;
    void Fields(FieldVisitor& v) override;

private:
    Vec3 center_{0};      ///< local centre (m)
    float radius_ = 0.5f; ///< m, >= 0
};

} // namespace engine
