#pragma once
// AimController: switches the aim-marker particle effect on for a target and off without one.
// Nothing subscribes it: the crowd's aimer announces damageables, not enemies, so as the levels
// stand the marker only does what its own start settings make it do.
#include "Runtime/CharacterSystem/Character.h"
#include "Runtime/IntefaceSystem/AimJob.h"

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/graphics/ParticleSystem.h"

namespace Ostrane::Runtime::CharacterSystem {
class Enemy;
}

namespace Ostrane::Runtime::IntefaceSystem {

class AimController : public engine::Component {
public:
    engine::Ref<CharacterSystem::Character> character;  ///< the crowd; kept with the scene, unused
    engine::Ref<engine::ParticleSystem> particleSystem; ///< the marker
    AimJob aimJob;                                      ///< held, never given a target or run
    bool aiming = false;                                ///< the marker was last switched on

    void Fields(engine::FieldVisitor& v) override {
        v("character", character);
        v("particleSystem", particleSystem);
        v("aimJob", aimJob);
        v("aiming", aiming);
    }

    /// With a target: plays the marker and its child effects. Without: stops the marker alone and
    /// clears its live particles at once.
    void AimHandler(CharacterSystem::Enemy* target);
};

} // namespace Ostrane::Runtime::IntefaceSystem
