// Layer filtering of dynamic contacts: the layer matrix, read live so layer changes apply at once.
#include "engine/physics/internal/PhysicsWorld.h"

#include "engine/core/SceneObject.h"

namespace engine::physics::internal {
namespace {

class LayerDispatcher final : public btCollisionDispatcher {
public:
    LayerDispatcher(btCollisionConfiguration* config, const PhysicsWorld& world)
        : btCollisionDispatcher(config), world_(world) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        return btCollisionDispatcher::needsCollision(a, b) && world_.LayersAllow(a, b);
    }

private:
    const PhysicsWorld& world_;
};

} // namespace

std::unique_ptr<btCollisionDispatcher> MakeLayerDispatcher(btCollisionConfiguration& config,
                                                           const PhysicsWorld& world) {
    return std::make_unique<LayerDispatcher>(&config, world);
}

bool PhysicsWorld::LayersAllow(const btCollisionObject* a, const btCollisionObject* b) const {
    auto layerOf = [](const btCollisionObject* o) -> int {
        switch (KindOf(*o)) {
        case ObjectKind::Collider: return static_cast<const ColliderProxy*>(o->getUserPointer())->Layer();
        case ObjectKind::Body: {
            auto* s = static_cast<const BodyState*>(o->getUserPointer());
            return s->hasShapes ? s->transform->Owner().Layer() : kNoContactLayer;
        }
        default: return kAnyLayer;
        }
    };
    int la = layerOf(a), lb = layerOf(b);
    if (la == kNoContactLayer || lb == kNoContactLayer) return false;
    if (la == kAnyLayer || lb == kAnyLayer) return true;
    return settings.LayersCollide(la, lb);
}

} // namespace engine::physics::internal
