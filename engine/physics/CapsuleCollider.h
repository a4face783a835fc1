#pragma once
// A capsule collider along one local axis. Its height scales with that axis of the lossy scale,
// its radius with the larger of the other two.
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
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
    float Height() const { return height_; }
    void SetHeight(float height) {
        height_ = height;
        ShapeChanged();
    }
    /// 0 = X, 1 = Y, 2 = Z.
    int Axis() const { return axis_; }
    void SetAxis(int axis);

    ColliderShape Shape() const override;
    void Fields(FieldVisitor& v) override;

private:
    Vec3 center_{0};      ///< local centre (m)
    float radius_ = 0.5f; ///< m, >= 0
    float height_ = 2;    ///< end to end, caps included (m); below 2 × radius it is a sphere
    int axis_ = 1;        ///< 0 = X, 1 = Y, 2 = Z
};

} // namespace engine
