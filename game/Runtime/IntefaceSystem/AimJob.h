#pragma once
// AimJob: a particle job that gathers a batch of live particles onto one point, for the aim
// marker. It runs over whatever span it is given (a particle system's Particles(), or part of it);
// nothing in the game schedules it.
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/graphics/ParticleSystem.h"

#include <span>

namespace Ostrane::Runtime::IntefaceSystem {

struct AimJob {
    engine::Vec3 target{0}; ///< where the particles go, in the system's simulation space

    void Fields(engine::FieldVisitor& v) { v("target", target); }

    /// Puts every particle of the batch at `target`.
    void Execute(std::span<engine::Particle> particles) const {
        for (engine::Particle& p : particles) p.position = target;
    }
};

} // namespace Ostrane::Runtime::IntefaceSystem
