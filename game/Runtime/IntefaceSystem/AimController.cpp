/*
 * Turns the marker effect on or off by whether a target is passed, and records the latest choice
 * in a flag.
 */
#include "Runtime/IntefaceSystem/AimController.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(Ostrane::Runtime::IntefaceSystem::AimController,
                          "Ostrane.Runtime.IntefaceSystem.AimController")

namespace Ostrane::Runtime::IntefaceSystem {

void AimController::AimHandler(CharacterSystem::Enemy* target) {
    if (target) {
        // Nothing is read from the target; only its presence counts.
        particleSystem->Play(true);
        aiming = true;
    } else {
        particleSystem->Stop(false, engine::ParticleStopBehavior::StopEmittingAndClear);
        aiming = false;
    }
}

} // namespace Ostrane::Runtime::IntefaceSystem
