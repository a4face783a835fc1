#pragma once
// Closed-form sweeps of round volumes against spheres, parallel capsules and lined-up boxes.
#include "engine/physics/internal/PhysicsWorld.h"

namespace engine::physics::internal {

enum class SweepForm {
    Unsupported, ///< no closed form for this pair: use the generic cast
    Miss,        ///< the volume moving by `delta` does not run into the collider
    Hit,         ///< `hit` holds the first contact
};

/// A round volume seen from a box whose axes line up with the volume's segment.
struct BoxFrame {
    btVector3 centre;  ///< the volume's centre in the box's frame
    btVector3 core;    ///< half extents of the box inside its rounded margin
    btVector3 grown;   ///< the core grown along `along` by the volume's half segment
    float margin = 0;  ///< the box's rounding (m)
    float halfLen = 0; ///< the volume's half segment (m)
    int along = -1;    ///< box axis the segment runs along; -1 for a sphere
};
/// False when `p` is no box or the volume's segment runs slanted to it.
bool LinedUpWithBox(const Volume& v, const ColliderProxy& p, BoxFrame& box);
/// Distance from the volume's segment to the box core (0 inside): the shapes meet within
/// the volume's radius plus the margin.
float DistanceToBox(const BoxFrame& box);

/// Sweeps `v` by `delta` against `p`'s shape as Bullet's convex cast sees both.
SweepForm SweepClosedForm(const Volume& v, const btVector3& delta, const ColliderProxy& p, SweepHit& hit);

} // namespace engine::physics::internal
