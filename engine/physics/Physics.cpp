/*
 * Turns the engine's query and settings calls into work on the one PhysicsWorld. A query builds a
 * round Volume or a ray segment, brings the world up to date, resolves its mask and trigger choice
 * into a Filter, and converts the answer back to engine types. The overlaps that fill Ref buffers
 * go through a result list held by the world, so they read it right after Collect has filled it.
 * The settings calls edit the world's own PhysicsSettings in place; replacing the whole set or the
 * gravity also needs ApplySettings.
 */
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

// The default maxDistance is infinity, which would give an infinite or NaN end point. Finite
// lengths are capped too: 200000 m is cast as 100000 m.
constexpr float kLongest = 1e5f; // an "infinite" ray or sweep stops here (m)

// The queries fetch the world through here, so that transforms moved since the last step are in
// place before anything is tested.
PhysicsWorld& Synced() {
    auto& w = PhysicsWorld::Get();
    w.Sync();
    return w;
}

// UseGlobal reads the setting at the time of the call. Ignore fails both tests, so it leaves
// triggers out whatever the setting says.
physics::internal::Filter MakeFilter(LayerMask mask, QueryTriggers triggers) {
    physics::internal::Filter f;
    f.mask = mask.value;
    f.triggers = triggers == QueryTriggers::Collide ||
                 (triggers == QueryTriggers::UseGlobal && PhysicsWorld::Get().Settings().queriesHitTriggers);
    return f;
}

// A capsule from cap centre a to cap centre b; a sphere when they meet.
Volume CapsuleVolume(const Vec3& a, const Vec3& b, float radius) { return Volume::Round(ToBt(a), ToBt(b), radius); }
Volume SphereVolume(const Vec3& c, float radius) { return Volume::Round(ToBt(c), ToBt(c), radius); }

// Must directly follow Collect on the same world. With 5 colliders found and room for 3, it writes
// 3 and returns 3; with 2 found, the third entry keeps its old content, so callers must read only
// the returned count.
int CopyRefs(PhysicsWorld& w, std::span<Ref<Collider>> out) {
    const auto& found = w.Found();
    size_t n = std::min(found.size(), out.size());
    for (size_t i = 0; i < n; ++i) out[i] = found[i]->collider;
    return static_cast<int>(n);
}

// `distance` must be the capped length the ray or sweep was built with, because the fraction is
// relative to it: 0.25 of a 40 m cast gives 10 m. The result is always true, so that a cast can
// end by returning it.
bool FillHit(const physics::internal::SweepHit& h, float distance, RaycastHit& hit) {
    hit.collider = h.proxy->collider;
    hit.point = FromBt(h.point);
    hit.normal = FromBt(h.normal);
    hit.distance = h.fraction * distance;
    return true;
}

} // namespace

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, LayerMask mask,
                                              QueryTriggers triggers) {
    std::vector<Collider*> out;
    Volume v = SphereVolume(center, radius);
    Synced().OverlapAll(v, MakeFilter(mask, triggers), out);
    return out;
}

int Physics::OverlapSphereNonAlloc(const Vec3& center, float radius, std::span<Collider*> results, LayerMask mask,
                                   QueryTriggers triggers) {
    Volume v = SphereVolume(center, radius);
    return Synced().Overlap(v, MakeFilter(mask, triggers), results);
}

// Collect leaves its colliders in the world's list, and CopyRefs then wraps as many as fit into
// the caller's Refs.
int Physics::OverlapSphereNonAlloc(const Vec3& center, float radius, std::span<Ref<Collider>> results, LayerMask mask,
                                   QueryTriggers triggers) {
    Volume v = SphereVolume(center, radius);
    auto& w = Synced();
    w.Collect(v, MakeFilter(mask, triggers));
    return CopyRefs(w, results);
}

std::vector<Collider*> Physics::OverlapCapsule(const Vec3& point0, const Vec3& point1, float radius, LayerMask mask,
                                               QueryTriggers triggers) {
    std::vector<Collider*> out;
    Volume v = CapsuleVolume(point0, point1, radius);
    Synced().OverlapAll(v, MakeFilter(mask, triggers), out);
    return out;
}

int Physics::OverlapCapsuleNonAlloc(const Vec3& point0, const Vec3& point1, float radius, std::span<Collider*> results,
                                    LayerMask mask, QueryTriggers triggers) {
    Volume v = CapsuleVolume(point0, point1, radius);
    return Synced().Overlap(v, MakeFilter(mask, triggers), results);
}

int Physics::OverlapCapsuleNonAlloc(const Vec3& point0, const Vec3& point1, float radius,
                                    std::span<Ref<Collider>> results, LayerMask mask, QueryTriggers triggers) {
    Volume v = CapsuleVolume(point0, point1, radius);
    auto& w = Synced();
    w.Collect(v, MakeFilter(mask, triggers));
    return CopyRefs(w, results);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggers triggers) {
    float len = glm::length(direction);
    // Written as negated comparisons so that NaN is refused along with zero and negative values; a
    // zero direction could not be normalised below. `hit` is left untouched whenever the cast
    // returns false.
    if (!(len > 0) || !(maxDistance > 0)) return false;
    float distance = std::min(maxDistance, kLongest);
    // Dividing by the length makes maxDistance count in metres: direction (0, 0, 2) with
    // maxDistance 10 ends 10 m along z, not 20.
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
    Volume sphere = SphereVolume(origin, radius);
    physics::internal::SweepHit h;
    // Sweep takes the displacement from the start, where Ray takes a world end point.
    if (!Synced().Sweep(sphere, ToBt(direction / len * distance), MakeFilter(mask, triggers), h)) return false;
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
// Needs no ApplySettings, since MakeFilter reads the flag afresh for each query.
void Physics::SetQueriesHitTriggers(bool hit) { PhysicsWorld::Get().Settings().queriesHitTriggers = hit; }

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    PhysicsWorld::Get().Settings().SetLayersCollide(layerA, layerB, !ignore);
}

// An out-of-range layer collides with nothing according to LayersCollide, so such a pair is
// reported as ignored.
bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    return !PhysicsWorld::Get().Settings().LayersCollide(layerA, layerB);
}

void Physics::SyncTransforms() { PhysicsWorld::Get().Sync(); }

} // namespace engine
