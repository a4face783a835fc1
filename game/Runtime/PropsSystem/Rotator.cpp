/*
 * Adds a small turn about the world's up axis each fixed step; 180 degrees per second at 0.02 s
 * steps gives 3.6 degrees.
 */
#include "Runtime/PropsSystem/Rotator.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(Rotator, "Rotator")

void Rotator::Fields(engine::FieldVisitor& v) { v("angularSpeed", angularSpeed); }

void Rotator::OnFixedStep() {
    GetTransform().Rotate(engine::math::kUp, angularSpeed * engine::Time::FixedDeltaTime(), engine::Space::World);
}
