#pragma once
// ForceField: a trigger volume that draws the rigid bodies inside it toward its centre in the
// horizontal plane. Every step a body inside loses its horizontal speed and gets an impulse of
// (its horizontal offset from the centre) × `_force` × step, so it drifts in and slows near the
// centre; its vertical motion is left alone. Colliders without a rigid body are skipped.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"

class ForceField : public engine::Component {
public:
    void OnStart() override;
    void OnTriggerEnter(engine::Collider& other) override { Pull(other); }
    void OnTriggerStay(engine::Collider& other) override { Pull(other); }
    void Fields(engine::FieldVisitor& v) override;

    float _force = 0; ///< strength of the pull (impulse per unit of offset per second)
    engine::Ref<engine::Transform> _transform;

private:
    void Pull(engine::Collider& other);
};
