#pragma once
// A box collider; its size scales with the object's lossy scale.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    const Vec3& Center() const { return center_; }
    void SetCenter(const Vec3& center) {
        center_ = center;
        ShapeChanged();
    }
    const Vec3& Size() const { return size_; }
    void SetSize(const Vec3& size) {
        size_ = size;
        ShapeChanged();
    }

    ColliderShape Shape() const override;
    void Fields(FieldVisitor& v) override;

private:
    Vec3 center_{0}; ///< local centre (m)
    Vec3 size_{1};   ///< edge lengths (m), >= 0
};

} // namespace engine
