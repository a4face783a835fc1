/*
 * Holds the flight logic shared by both kinds of bullet. Create prepares the derived range and the
 * buffer, Launch records the starting point, and then Sweep and Advance work on each fixed step
 * until the caller parks the bullet. Sweep only reports a contact; whether it ends the flight is
 * up to the caller.
 */
#include "Runtime/WeaponSystem/ProjectileFlight.h"

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

#include <algorithm>
#include <limits>
#include <span>

namespace Ostrane::Runtime::WeaponSystem {

void ProjectileFlight::Fields(engine::FieldVisitor& v, const char* maskName) {
    v("speed", speed);
    v("radius", radius);
    v("range", range);
    v("fire", fire);
    v("bullet", bullet);
    v("trail", trail);
    v(maskName, mask);
    v("targetBufferLength", targetBufferLength);
    v("damage", damage);
}

void ProjectileFlight::Create() {
    // Both values here are derived from settings, so a later change to range or targetBufferLength
    // has no effect until Create runs again. A negative length gives an empty buffer.
    sqrRange = range * range;
    targetBuffer.assign(static_cast<size_t>(std::max(0, targetBufferLength)), nullptr);
}

void ProjectileFlight::Launch(engine::Component& self, const engine::Vec3& position) {
    self.SetEnabled(true);
    self.GetTransform().SetParent(nullptr, true);
    shootPosition = position;
    for (auto* p : {fire.Get(), bullet.Get(), trail.Get()})
        if (p) p->Play(true);
}

void ProjectileFlight::Park(engine::Component& self, engine::Transform* owner) {
    self.SetEnabled(false);
    self.GetTransform().SetParent(owner, true);
    // The launch effect is not stopped here, so it can play out after a very short flight.
    if (auto* b = bullet.Get()) b->Stop(true, engine::ParticleStopBehavior::StopEmittingAndClear);
    if (auto* t = trail.Get()) t->Stop(true, engine::ParticleStopBehavior::StopEmitting);
}

engine::Collider* ProjectileFlight::Sweep(const engine::Transform& self) {
    const engine::Vec3 from = self.Position();
    // This is the same travel that Advance applies, so the capsules of successive steps join
    // without a gap. At 10 m/s and a step of 0.02 s, each covers 0.2 m plus the radius.
    const engine::Vec3 to = from + self.Forward() * (speed * engine::Time::FixedDeltaTime());
    targetCount =
        engine::Physics::OverlapCapsuleNonAlloc(from, to, radius, std::span<engine::Collider*>(targetBuffer), mask);
    if (targetCount == 0) return nullptr;
    if (targetCount == 1) return targetBuffer[0];
    minSqrDistance = std::numeric_limits<float>::infinity();
    targetCollider = nullptr;
    for (int i = 0; i < targetCount; ++i) {
        engine::Collider* c = targetBuffer[static_cast<size_t>(i)];
        // Distance is measured to the collider's origin, not its surface, so a large collider
        // touched first can lose to a small one whose origin is closer.
        const engine::Vec3 d = c->GetTransform().Position() - from;
        sqrDistance = d.x * d.x + d.y * d.y + d.z * d.z;
        if (sqrDistance < minSqrDistance) {
            minSqrDistance = sqrDistance;
            targetCollider = c;
        }
    }
    engine::Collider* nearest = targetCollider;
    targetCollider = nullptr; // no raw pointer outlives the step
    return nearest;
}

bool ProjectileFlight::Advance(engine::Transform& self) const {
    // A flying bullet is a root: its new position is exactly what is set, without reading it back.
    const engine::Vec3 next = self.Position() + self.Forward() * (speed * engine::Time::FixedDeltaTime());
    self.SetPosition(next);
    const engine::Vec3 d = (self.Parent() ? self.Position() : next) - shootPosition;
    // Squared lengths are compared to avoid a root. With a range of 7 the limit is 49: at 6.9 m
    // (47.61) the bullet flies on, at 7.1 m (50.41) it is done.
    return d.x * d.x + d.y * d.y + d.z * d.z >= sqrRange;
}

} // namespace Ostrane::Runtime::WeaponSystem
