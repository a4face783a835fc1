#include "engine/physics/Physics.h"

#include "engine/core/Core.h"
#include "engine/physics/internal/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace engine {

using physics::internal::FromBt;
using physics::internal::PhysicsWorld;
using physics::internal::ToBt;
using physics::internal::Volume;

namespace {

constexpr float kLongest = 1e5f;  // an "infinite" ray or sweep stops here (m)

PhysicsWorld& Synced() {
    auto& w = PhysicsWorld::Get();
    w.Sync();
    return w;
}

physics::internal::Filter MakeFilter(LayerMask mask, QueryTriggers triggers) {
    physics::internal::Filter f;
    f.mask = mask.value;
    f.triggers = triggers == QueryTriggers::Collide ||
                 (triggers == QueryTriggers::UseGlobal && PhysicsWorld::Get().Settings().queriesHitTriggers);
    return f;
}

// A capsule from cap centre a to cap centre b: the shape lives on the caller's stack.
struct CapsuleVolume {
    btCapsuleShape shape;
    Volume volume;
    CapsuleVolume(const Vec3& a, const Vec3& b, float radius)
        : CapsuleVolume(ToBt(a), ToBt(b), std::max(radius, 0.0f), (ToBt(b) - ToBt(a)).length()) {}
    CapsuleVolume(const btVector3& pa, const btVector3& pb, float radius, float length)
        : shape(std::max(radius, 1e-6f), length) {
        // The shape's Y axis along the segment: any basis with that column will do (it is round).
        btMatrix3x3 basis = btMatrix3x3::getIdentity();
        if (length > 1e-6f) {
            btVector3 y = (pb - pa) / length;
            btVector3 x = std::fabs(y.x()) < 0.9f ? btVector3(0, -y.z(), y.y()).cross(y) : btVector3(y.y(), -y.x(), 0).cross(y);
            x.normalize();
            btVector3 z = x.cross(y);
            basis.setValue(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
        }
        volume.shape = &shape;
        volume.pose = btTransform(basis, (pa + pb) * 0.5f);
        volume.round = true;
        volume.a = pa;
        volume.b = pb;
        volume.radius = radius;
    }
};

struct SphereVolume {
    btSphereShape shape;
    Volume volume;
    SphereVolume(const Vec3& c, float radius) : shape(std::max(radius, 1e-6f)) {
        volume.shape = &shape;
        volume.pose = btTransform(btMatrix3x3::getIdentity(), ToBt(c));
        volume.round = true;
        volume.a = volume.b = ToBt(c);
        volume.radius = std::max(radius, 0.0f);
    }
};

int CopyRefs(PhysicsWorld& w, std::span<Ref<Collider>> out) {
    const auto& found = w.Found();
    size_t n = std::min(found.size(), out.size());
    for (size_t i = 0; i < n; ++i) out[i] = found[i]->collider;
    return static_cast<int>(n);
}

bool FillHit(const physics::internal::SweepHit& h, float distance, RaycastHit& hit) {
    hit.collider = h.proxy->collider;
    hit.point = FromBt(h.point);
    hit.normal = FromBt(h.normal);
    hit.distance = h.fraction * distance;
    return true;
}

} // namespace

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, LayerMask mask, QueryTriggers triggers) {
    std::vector<Collider*> out;
    SphereVolume v(center, radius);
    Synced().OverlapAll(v.volume, MakeFilter(mask, triggers), out);
    return out;
}

int Physics::OverlapSphereNonAlloc(const Vec3& center, float radius, std::span<Collider*> results, LayerMask mask,
                                   QueryTriggers triggers) {
    SphereVolume v(center, radius);
    return Synced().Overlap(v.volume, MakeFilter(mask, triggers), results);
}

int Physics::OverlapSphereNonAlloc(const Vec3& center, float radius, std::span<Ref<Collider>> results, LayerMask mask,
                                   QueryTriggers triggers) {
    SphereVolume v(center, radius);
    auto& w = Synced();
    w.Collect(v.volume, MakeFilter(mask, triggers));
    return CopyRefs(w, results);
}

std::vector<Collider*> Physics::OverlapCapsule(const Vec3& point0, const Vec3& point1, float radius, LayerMask mask,
                                               QueryTriggers triggers) {
    std::vector<Collider*> out;
    CapsuleVolume v(point0, point1, radius);
    Synced().OverlapAll(v.volume, MakeFilter(mask, triggers), out);
    return out;
}

int Physics::OverlapCapsuleNonAlloc(const Vec3& point0, const Vec3& point1, float radius, std::span<Collider*> results,
                                    LayerMask mask, QueryTriggers triggers) {
    CapsuleVolume v(point0, point1, radius);
    return Synced().Overlap(v.volume, MakeFilter(mask, triggers), results);
}

int Physics::OverlapCapsuleNonAlloc(const Vec3& point0, const Vec3& point1, float radius,
                                    std::span<Ref<Collider>> results, LayerMask mask, QueryTriggers triggers) {
    CapsuleVolume v(point0, point1, radius);
    auto& w = Synced();
    w.Collect(v.volume, MakeFilter(mask, triggers));
    return CopyRefs(w, results);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggers triggers) {
    float len = glm::length(direction);
    if (!(len > 0) || !(maxDistance > 0)) return false;
    float distance = std::min(maxDistance, kLongest);
    Vec3 to = origin + direction / len * distance;
    physics::internal::SweepHit h;
    if (!Synced().Ray(ToBt(origin), ToBt(to), MakeFilter(mask, triggers), h)) return false;
    return FillHit(h, distance, hit);
}

bool Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit, float maxDistance,
                         LayerMask mask, QueryTriggers triggers) {
    float len = glm::length(direction);
    if (!(len > 0) || !(maxDistance > 0)) return false;
    float distance = std::min(maxDistance, kLongest);
    SphereVolume sphere(origin, radius);
    physics::internal::SweepHit h;
    if (!Synced().Sweep(sphere.volume, ToBt(direction / len * distance), MakeFilter(mask, triggers), h)) return false;
    return FillHit(h, distance, hit);
}

const PhysicsSettings& Physics::Settings() { return PhysicsWorld::Get().Settings(); }

void Physics::SetSettings(const PhysicsSettings& settings) {
    PhysicsWorld::Get().Settings() = settings;
    PhysicsWorld::Get().ApplySettings();
}

Vec3 Physics::Gravity() { return PhysicsWorld::Get().Settings().gravity; }

void Physics::SetGravity(const Vec3& gravity) {
    PhysicsWorld::Get().Settings().gravity = gravity;
    PhysicsWorld::Get().ApplySettings();
}

bool Physics::QueriesHitTriggers() { return PhysicsWorld::Get().Settings().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool hit) { PhysicsWorld::Get().Settings().queriesHitTriggers = hit; }

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    PhysicsWorld::Get().Settings().SetLayersCollide(layerA, layerB, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    return !PhysicsWorld::Get().Settings().LayersCollide(layerA, layerB);
}

void Physics::SyncTransforms() { PhysicsWorld::Get().Sync(); }

} // namespace engine
