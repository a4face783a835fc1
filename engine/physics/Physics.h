#pragma once
// Physics: rigid bodies, colliders (sphere, capsule, box, mesh), a capsule character controller,
// trigger callbacks, joints, and queries, on Bullet. Include this header; never a Bullet one.
//
// - Transforms reach the physics world before each query and each step; dynamic bodies write
//   their transforms after the step (phase FixedPhysics). Triggers are reported in phase
//   FixedTriggers: OnTriggerEnter in the first step two colliders overlap, OnTriggerStay in each
//   later step, OnTriggerExit in the first step they do not, also when a side is disabled or its
//   object deactivated. A pair needs a trigger and a moving side (a body or a controller); static
//   level geometry never triggers. Callbacks go to every component of both objects (disabled ones
//   too, so they can wake up), pairs in creation order of their colliders, the earlier collider's
//   object first. A destroyed side gets no further callbacks.
// - Queries report colliders in creation order and trigger colliders unless the query or the
//   settings say otherwise. Buffered queries allocate nothing once warm; neither do fixed steps.
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <limits>
#include <span>
#include <vector>

namespace engine {

/// Whether a query reports trigger colliders.
enum class QueryTriggers { UseGlobal, Ignore, Collide };

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{0};      ///< world contact point
    Vec3 normal{0};     ///< surface normal at the point
    float distance = 0; ///< along the direction (m)
};

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // Overlap queries. The buffered forms fill at most `results.size()` entries and return how
    // many they filled; colliders beyond the capacity are not reported.
    static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius,
                                                LayerMask mask = LayerMask::Everything(),
                                                QueryTriggers triggers = QueryTriggers::UseGlobal);
    static int OverlapSphereNonAlloc(const Vec3& center, float radius, std::span<Collider*> results,
                                     LayerMask mask = LayerMask::Everything(),
                                     QueryTriggers triggers = QueryTriggers::UseGlobal);
    static int OverlapSphereNonAlloc(const Vec3& center, float radius, std::span<Ref<Collider>> results,
                                     LayerMask mask = LayerMask::Everything(),
                                     QueryTriggers triggers = QueryTriggers::UseGlobal);
    /// A capsule whose cap centres are `point0` and `point1`.
    static std::vector<Collider*> OverlapCapsule(const Vec3& point0, const Vec3& point1, float radius,
                                                 LayerMask mask = LayerMask::Everything(),
                                                 QueryTriggers triggers = QueryTriggers::UseGlobal);
    static int OverlapCapsuleNonAlloc(const Vec3& point0, const Vec3& point1, float radius,
                                      std::span<Collider*> results, LayerMask mask = LayerMask::Everything(),
                                      QueryTriggers triggers = QueryTriggers::UseGlobal);
    static int OverlapCapsuleNonAlloc(const Vec3& point0, const Vec3& point1, float radius,
                                      std::span<Ref<Collider>> results, LayerMask mask = LayerMask::Everything(),
                                      QueryTriggers triggers = QueryTriggers::UseGlobal);

    /// Nearest hit along a ray (`direction` need not be normalised); false when nothing is hit.
    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                        LayerMask mask = LayerMask::Everything(), QueryTriggers triggers = QueryTriggers::UseGlobal);
    /// Nearest hit of a sphere swept along a ray; colliders already touching it at the start are
    /// not reported.
    static bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                           float maxDistance = kInfinity, LayerMask mask = LayerMask::Everything(),
                           QueryTriggers triggers = QueryTriggers::UseGlobal);

    // Settings.
    static const PhysicsSettings& Settings();
    static void SetSettings(const PhysicsSettings& settings);
    static Vec3 Gravity();
    static void SetGravity(const Vec3& gravity);
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    /// Pushes changed transforms to the physics world now (queries and steps do it themselves).
    static void SyncTransforms();
};

} // namespace engine
