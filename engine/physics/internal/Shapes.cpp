// Collision shapes from collider descriptions, scaled by the object's lossy scale.
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/internal/MeshShape.h"
#include "engine/physics/internal/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>

namespace engine::physics::internal {

// Builds the Bullet shape and records its round measurements on p. They are reset first, so a
// proxy that changes kind keeps nothing from its old shape. A mesh without shape data gives null.
std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& d, const Vec3& s, std::shared_ptr<MeshShapeData>& mesh,
                                            ColliderProxy& p) {
    constexpr float kMin = 1e-4f;
    p.round = false;
    p.radius = 0;
    p.halfSegment = 0;
    p.axis = 1;
    mesh.reset();
    switch (d.kind) {
    case ColliderShape::Kind::Sphere: {
        // The largest scale keeps a sphere round: radius 0.5 at scale (1, 2, 1) becomes 1.
        float r = std::max(kMin, std::max(d.radius, 0.0f) * std::max({s.x, s.y, s.z}));
        p.round = true;
        p.radius = r;
        return std::make_unique<btSphereShape>(r);
    }
    case ColliderShape::Kind::Capsule: {
        int axis = std::clamp(d.axis, 0, 2);
        float along = s[axis];
        float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
        float r = std::max(kMin, std::max(d.radius, 0.0f) * across);
        // The height includes both caps: height 2 and radius 0.5 leave a cylinder of 1 and a
        // halfSegment of 0.5, while height 0.8 leaves 0 and becomes a sphere.
        float cylinder = std::max(0.0f, d.height * along - 2 * r);
        p.round = true;
        p.radius = r;
        p.halfSegment = cylinder / 2;
        p.axis = axis;
        if (cylinder <= 0) return std::make_unique<btSphereShape>(r);
        if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
        if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        return std::make_unique<btCapsuleShape>(r, cylinder);
    }
    case ColliderShape::Kind::Box: {
        btVector3 half(std::max(kMin, d.size.x * s.x / 2), std::max(kMin, d.size.y * s.y / 2),
                       std::max(kMin, d.size.z * s.z / 2));
        auto box = std::make_unique<btBoxShape>(half);
        float smallest = std::min({half.x(), half.y(), half.z()});
        // The margin shrinks with thin boxes: a smallest half extent of 0.05 gives 0.01, and from
        // 0.2 up it stays 0.04.
        box->setMargin(std::min(0.04f, smallest * 0.2f));
        return box;
    }
    case ColliderShape::Kind::Mesh: {
        mesh = MeshShapeFor(d.mesh, p.collider->Owner().Name().c_str());
        if (!mesh) return nullptr;
        // The scaled shape only points at the bvh, so mesh has to outlive it.
        return std::make_unique<btScaledBvhTriangleMeshShape>(mesh->bvh.get(), btVector3(s.x, s.y, s.z));
    }
    }
    return nullptr;
}

} // namespace engine::physics::internal
