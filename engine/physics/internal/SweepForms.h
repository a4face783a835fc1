#pragma once
// Closed-form sweeps of round volumes against spheres, parallel capsules and lined-up boxes.
#include "engine/physics/internal/PhysicsWorld.h"

namespace engine::physics::internal {

enum class SweepForm {
    Unsupported, ///< no closed form for this pair: use the generic cast
    Miss,        ///< the volume moving by `delta` does not run into the collider
    Hit,         ///< `hit` holds the first contact
};

/// Sweeps `v` by `delta` against `p`'s shape as Bullet's convex cast sees both.
SweepForm SweepClosedForm(const Volume& v, const btVector3& delta, const ColliderProxy& p, SweepHit& hit);

} // namespace engine::physics::internal
