/*
 * Spins an object at a constant rate by adding a small turn about its own axis each fixed step.
 */
#include "Runtime/PropsSystem/PropellerController.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(Ostrane::Runtime::PropsSystem::PropellerController,
                          "Ostrane.Runtime.PropsSystem.PropellerController")

namespace Ostrane::Runtime::PropsSystem {

void PropellerController::Fields(engine::FieldVisitor& v) {
    v("angularSpeed", angularSpeed);
    v("axis", axis);
}

void PropellerController::OnFixedStep() {
    if (!transform_) return;
    // At 360 degrees per second and a 0.02 s step, each call turns 7.2 degrees.
    transform_->Rotate(axis, angularSpeed * engine::Time::FixedDeltaTime(), engine::Space::Self);
}

} // namespace Ostrane::Runtime::PropsSystem
