#include "Game/BuoyancyFIeld.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Physics.h"

#include <cmath>

ENGINE_REGISTER_COMPONENT(BuoyancyFIeld, "BuoyancyFIeld")

namespace {
/// The growth stops here: e^60 times any level's push is already far beyond anything a body could
/// use, and it leaves room for the engine's own products (acceleration × mass) to stay finite.
constexpr float kMaxTime = 60;

bool Finite(const engine::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
} // namespace

void BuoyancyFIeld::Fields(engine::FieldVisitor& v) {
    v("_buoyancyForce", _buoyancyForce);
    v("_time", _time);
    v("_buoyancyVector", _buoyancyVector);
}

engine::Vec3 BuoyancyFIeld::Acceleration(float time) const {
    return _buoyancyVector * std::abs(std::exp(time)) * (_buoyancyForce - engine::Physics::Gravity().y);
}

void BuoyancyFIeld::Lift(engine::Collider& other) {
    engine::Rigidbody* body = other.AttachedRigidbody();
    if (!body) return;
    const float next = _time + engine::Time::FixedDeltaTime() / 3.0f;
    if (next <= kMaxTime) _time = next;
    const engine::Vec3 a = Acceleration(_time);
    if (Finite(a)) body->AddForce(a, engine::ForceMode::Acceleration);
}

void BuoyancyFIeld::OnTriggerExit(engine::Collider& other) {
    engine::Rigidbody* body = other.AttachedRigidbody();
    if (!body) return;
    _time = 0.1f;
    body->SetVelocity(body->Velocity() / 3.0f);
}
