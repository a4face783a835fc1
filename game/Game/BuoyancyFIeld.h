#pragma once
// BuoyancyFIeld (spelled so): a trigger volume that lifts the rigid bodies inside it with an
// acceleration of e^`_time` × (`_buoyancyForce` + gravity's strength) along `_buoyancyVector`.
// `_time` is shared by every body in the field: it grows by a third of the step for each body and
// step inside, and drops to 0.1 when any body leaves; a leaving body keeps a third of its velocity.
// `_time` stops growing at 60, long before the push would overflow, so a body that stays forever
// is never given a non-finite push. Colliders without a rigid body are skipped.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"

class BuoyancyFIeld : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override { Lift(other); }
    void OnTriggerStay(engine::Collider& other) override { Lift(other); }
    void OnTriggerExit(engine::Collider& other) override;
    void Fields(engine::FieldVisitor& v) override;

    float _buoyancyForce = 0; ///< m/s², added to gravity's strength
    float _time = 1.5f;       ///< growth exponent, shared by all bodies in the field
    engine::Vec3 _buoyancyVector{0, 1, 0};

private:
    void Lift(engine::Collider& other);
    engine::Vec3 Acceleration(float time) const;
};
