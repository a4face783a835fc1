/*
 * Pull runs on trigger enter and stay, replacing a body's horizontal motion each time.
 */
#include "Game/ForceField.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Rigidbody.h"

ENGINE_REGISTER_COMPONENT(ForceField, "ForceField")

void ForceField::Fields(engine::FieldVisitor& v) { v("_force", _force); }

void ForceField::OnStart() { _transform = &GetTransform(); }

void ForceField::Pull(engine::Collider& other) {
    engine::Rigidbody* body = other.AttachedRigidbody();
    if (!body) return;
    // Falls back to the component's own transform until OnStart has cached it.
    const engine::Transform& centre = _transform ? *_transform.Get() : GetTransform();
    const engine::Vec3 d = centre.Position() - other.GetTransform().Position();
    const engine::Vec3 pull{d.x, 0, d.z};
    // Cleared first so impulses do not build up: offset 2, `_force` 100 and step 0.02 give an
    // impulse of 4 each time.
    body->SetVelocity({0, body->Velocity().y, 0});
    body->AddForce(pull * _force * engine::Time::FixedDeltaTime(), engine::ForceMode::Impulse);
}
