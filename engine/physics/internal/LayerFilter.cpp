// Layer filtering of dynamic contacts: the layer matrix, read live, and the layers the objects carry,
// brought up to date before each step (so a layer change applies at once).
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

// Each collision object in the dynamics world carries its layer in its second user index
// (kAnyLayer for foreign ones, kNoContactLayer for a body without shapes), refreshed before each
// step when any object's layer changed, so the filter reads no component on the hot path.
int PhysicsWorld::DynamicsLayer(const ColliderProxy& p) { return p.Layer(); }

int PhysicsWorld::DynamicsLayer(const BodyState& b) {
    return b.hasShapes ? b.transform->Owner().Layer() : kNoContactLayer;
}

void PhysicsWorld::RefreshDynamicsLayers() {
    uint64_t layers = SceneObject::LayerChanges();
    bool matrixChanged = settings.layerCollisionMask != dynamicsMatrix_;
    if (layers == dynamicsLayers_ && !matrixChanged) return;
    dynamicsLayers_ = layers;
    dynamicsMatrix_ = settings.layerCollisionMask;
    btOverlappingPairCache* pairs = broadphase_->getOverlappingPairCache();
    auto refresh = [&](btCollisionObject& o, int layer) {
        if (o.getUserIndex2() == layer && !matrixChanged) return;
        o.setUserIndex2(layer);
        // Contacts made under the old layers go at once (a body resting on a layer it now ignores
        // falls); the broadphase pairs stay and are filtered afresh.
        if (btBroadphaseProxy* handle = o.getBroadphaseHandle()) pairs->cleanProxyFromPairs(handle, dispatcher_.get());
        if (!o.isStaticOrKinematicObject()) o.activate(true);
    };
    for (ColliderProxy* p : proxies_)
        if (p->inDynamics) refresh(p->object, DynamicsLayer(*p));
    for (BodyState* b : bodies_)
        if (b->rb) refresh(*b->rb, DynamicsLayer(*b));
}

bool PhysicsWorld::LayersAllow(const btCollisionObject* a, const btCollisionObject* b) const {
    auto layerOf = [](const btCollisionObject* o) {
        return KindOf(*o) == ObjectKind::Foreign ? static_cast<int>(kAnyLayer) : o->getUserIndex2();
    };
    int la = layerOf(a), lb = layerOf(b);
    if (la == kNoContactLayer || lb == kNoContactLayer) return false;
    if (la == kAnyLayer || lb == kAnyLayer) return true;
    return settings.LayersCollide(la, lb);
}

} // namespace engine::physics::internal
