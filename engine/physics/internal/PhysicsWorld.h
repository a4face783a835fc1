#pragma once
// Internal to the physics module (never included by game code): the Bullet dynamics world, one
// proxy per active collider, body and joint state, the query tree and the trigger pairs.
//
// Every active collider has a proxy in a query tree of its own (queries, triggers and controller
// sweeps walk it). The dynamics world holds rigid bodies (a compound of their solid colliders),
// static solid colliders and controllers (as kinematic obstacles). Transforms are the truth:
// `Sync` pushes whatever changed since the last push: the transforms carrying colliders and bodies
// are watched, so it drains the core's change journal instead of looking at every proxy.
#include "engine/physics/Physics.h"
#include "engine/physics/internal/MoverGrid.h"
#include "engine/physics/internal/QueryGrid.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace engine::physics::internal {

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

struct MeshShapeData;
struct BodyState;

/// What a Bullet collision object's user pointer points at, kept in its user index.
enum class ObjectKind : int {
    Foreign = 0,  ///< not ours (Bullet's defaults)
    Collider = 1, ///< a ColliderProxy
    Body = 2,     ///< a BodyState
};
inline ObjectKind KindOf(const btCollisionObject& o) { return static_cast<ObjectKind>(o.getUserIndex()); }
inline void SetKind(btCollisionObject& o, ObjectKind k) { o.setUserIndex(static_cast<int>(k)); }

/// Layer values beyond 0..31 in layer filtering.
enum LayerSentinel : int {
    kAnyLayer = -1,       ///< no layer to check: the pair is not filtered
    kNoContactLayer = -2, ///< a body without shapes: touches nothing
};

enum class TriggerEventKind { Enter, Stay, Exit };

/// How far the query tree's bounds reach beyond a collider's own (m).
constexpr float kFatMargin = 0.1f;

/// Our stand-in for one active collider.
struct ColliderProxy {
    Collider* collider = nullptr;
    Transform* transform = nullptr;
    Transform* parent = nullptr; // to notice re-parenting
    uint64_t version = ~0ull;    // transform version last pushed
    uint64_t serial = 0;
    ColliderShape::Kind kind = ColliderShape::Kind::Sphere;
    bool trigger = false;
    bool controller = false;
    bool upright = false;
    bool shapeDirty = true;
    Vec3 scale{1}; // lossy scale the shape was built for
    Vec3 lossy{1}; // the transform's lossy scale, signed, as the pose last used it
    ColliderShape desc;
    std::unique_ptr<btCollisionShape> shape;
    std::shared_ptr<MeshShapeData> mesh;
    btCollisionObject object; // carries shape and pose; in the dynamics world when `inDynamics`
    bool inDynamics = false;
    btDbvtNode* triggerLeaf = nullptr; // triggers: in the trigger tree as well
    // The triggers whose fat bounds meet this collider's leaf in the query tree, while neither
    // changed (nearCount -1: not known; -2: too many to keep).
    static constexpr int kNearTriggers = 4;
    ColliderProxy* nearTriggers[kNearTriggers] = {};
    int nearCount = -1;
    uint64_t nearLayout = 0;    // the trigger layout they were found in
    int touched = -1;           // index in the colliders changed since triggers were last found
    btDbvtNode* leaf = nullptr; // in the query tree, or
    MoverGrid::Membership grid; // in the mover grid (controllers)
    btDbvtVolume bounds;        // tight world bounds of the shape (the tree's leaf holds them fattened)
    bool Indexed() const { return leaf || grid.count > 0; }
    BodyState* body = nullptr;                // the body it moves with
    ColliderProxy* nextOnTransform = nullptr; // other colliders on the same object
    btTransform inBody;                       // pose in the body's centre-of-mass frame
    int childIndex = -1;                      // in the body's compound
    // Sphere and capsule fast paths: a segment (local half length along `axis`) and a radius.
    bool round = false;
    float radius = 0;
    float halfSegment = 0;
    int axis = 1;

    bool Moving() const { return body != nullptr || controller; }
    bool Solid() const { return !trigger; }
    int Layer() const;
};

/// A rigid body in the dynamics world.
struct BodyState : btMotionState {
    Rigidbody* body = nullptr;
    Transform* transform = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    btSphereShape placeholder{0.05f}; // a body without colliders still needs a shape
    std::unique_ptr<btRigidBody> rb;
    std::vector<ColliderProxy*> colliders;           // attached, creation order
    btTransform com = btTransform::getIdentity();    // centre of mass in the object's frame
    btTransform target = btTransform::getIdentity(); // kinematic target (body frame)
    uint64_t version = ~0ull;
    // The rigid body's pose at the last write-back (NaN: none yet), so a body at rest writes nothing.
    btTransform written{btMatrix3x3::getIdentity(), btVector3(NAN, NAN, NAN)};
    int depth = 0;     // hierarchy depth: parents write their transforms first
    bool dirty = true; // compound and mass must be built again
    bool hasShapes = false;

    void getWorldTransform(btTransform& t) const override { t = target; }
    void setWorldTransform(const btTransform&) override {}
};

struct JointState {
    Joint* joint = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyState* a = nullptr;
    BodyState* b = nullptr;
    bool dirty = true;
    bool framesKnown = false;
    bool warned = false;
    btTransform frameA, frameB; // joint frame in each object's frame (B: world when no body)
};

/// A query or probe volume: a convex shape at a pose; sphere and capsule also as a segment.
struct Volume {
    const btConvexShape* shape = nullptr; // may stay null for round volumes: see Shape()
    btTransform pose = btTransform::getIdentity();
    bool round = false;
    btVector3 a{0, 0, 0}, b{0, 0, 0}; // segment end points (world)
    float radius = 0;

    /// The Bullet shape and its pose, for the generic tests; a round volume without a shape gets
    /// a capsule along its segment, made on first use (closed forms never need it).
    const btConvexShape* Shape() const;
    const btTransform& Pose() const;

    static Volume Round(const btVector3& a, const btVector3& b, float radius);

private:
    void Make() const;
    mutable std::optional<btCapsuleShape> made_;
    mutable btTransform madePose_;
};

struct Filter {
    uint32_t mask = 0xFFFFFFFFu;
    bool triggers = true;
    bool solidOnly = false;
    int layer = kAnyLayer;                 // a layer: the layer matrix must let it meet the candidate
    const Transform* ignoreTree = nullptr; // skip colliders on this object and its children
};

struct SweepHit {
    ColliderProxy* proxy = nullptr;
    float fraction = 1;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
};

struct TriggerPair {
    Collider* a = nullptr;
    Collider* b = nullptr;
    uint32_t ia = 0, ga = 0, ib = 0, gb = 0;
    uint64_t sa = 0, sb = 0; // creation order, sa < sb
    bool operator<(const TriggerPair& o) const { return sa != o.sa ? sa < o.sa : sb < o.sb; }
    bool operator==(const TriggerPair& o) const { return sa == o.sa && sb == o.sb; }
};

class PhysicsWorld {
public:
    static PhysicsWorld& Get();

    PhysicsSettings settings;
    /// The settings, taken from the project settings' "physics" section on first use.
    PhysicsSettings& Settings();
    void ApplySettings();

    // Membership, from the components' enable/disable hooks and setters.
    void Add(Collider& c);
    void Remove(Collider& c);
    void ShapeChanged(Collider& c);
    void Add(Rigidbody& b);
    void Remove(Rigidbody& b);
    void BodyChanged(Rigidbody& b);
    void Add(Joint& j);
    void Remove(Joint& j);
    void JointChanged(Joint& j);

    /// Pushes changed transforms and rebuilds what changed in structure.
    void Sync();
    /// Builds what is pending (bodies, joints) without pushing transforms.
    void Build();
    void Step(float dt);
    void DispatchTriggers();
    /// The trigger pairs of the last round, in order.
    const std::vector<TriggerPair>& TriggerPairs() const { return previous_; }
    /// Every trigger pair as a round finding them afresh sees them now (the equivalence tests
    /// hold it against the kept pairs); changes nothing.
    std::vector<TriggerPair> TriggerPairsAfresh();
    void Reset();

    // Queries (call Sync first).
    /// Every collider overlapping `v`, in creation order, into `Found()`.
    void Collect(const Volume& v, const Filter& f);
    const std::vector<ColliderProxy*>& Found() const { return found_; }
    int Overlap(const Volume& v, const Filter& f, std::span<Collider*> out);
    void OverlapAll(const Volume& v, const Filter& f, std::vector<Collider*>& out);
    /// Nearest hit of `v` moved by `delta`, surfaces it moves away from excepted.
    bool Sweep(const Volume& v, const btVector3& delta, const Filter& f, SweepHit& hit);
    bool Ray(const btVector3& from, const btVector3& to, const Filter& f, SweepHit& hit);
    /// Deepest penetration of `v` into a candidate: push (world, unit) and depth (m). False if none.
    bool DeepestPenetration(const Volume& v, const Filter& f, btVector3& push, float& depth);

    CollisionFlags MoveController(CharacterController& cc, const Vec3& motion);

    /// Heap allocations made by Bullet so far (benchmarks check that warm steps make none).
    static long long BulletAllocations();
    /// Wall time spent inside Bullet's own step so far (s), so benchmarks can tell the engine's
    /// share of a step (sync, triggers, write-back) from the dynamics.
    static double BulletStepSeconds();

    bool Accepts(const ColliderProxy& p, const Filter& f) const;

    /// Closed forms for round sweeps and overlaps where they exist; off, they take Bullet's
    /// generic cast and GJK (the equivalence tests compare the two).
    static inline bool closedForms = true;
    /// Runs of overlap queries on unchanged layers go through a grid snapshot; off, every query
    /// walks the tree (the equivalence tests compare the two).
    bool snapshotQueries = true;
    /// Trigger pairs of colliders that did not change since the last step are kept, and only the
    /// changed ones are tested again; off, every trigger tests everything near it each step.
    bool incrementalTriggers = true;
    bool LayersAllow(const btCollisionObject* a, const btCollisionObject* b) const;
    static int DynamicsLayer(const ColliderProxy& p);
    static int DynamicsLayer(const BodyState& b);

private:
    PhysicsWorld();
    void CreateDynamics();
    void DestroyDynamics();
    void BuildShape(ColliderProxy& p);
    void UpdatePose(ColliderProxy& p);
    /// The pose, bounds and index of a collider whose transform only moved (its rotation, scale
    /// and parents as the last pose saw them).
    void MovePose(ColliderProxy& p);
    void PlaceInDynamics(ColliderProxy& p);
    /// Puts the proxy's new bounds in the tree or the mover grid.
    void Index(ColliderProxy& p, const btDbvtVolume& bounds);
    void Unindex(ColliderProxy& p);
    void RemoveFromDynamics(ColliderProxy& p);
    /// Puts controllers into the dynamics world while it has bodies, and takes them out after.
    void PlaceControllers();
    void Attach(ColliderProxy& p, BodyState* body);
    BodyState* FindBody(Transform* t) const;
    void RebuildBody(BodyState& b);
    /// Takes a body out of the dynamics world until it is built again.
    void TakeOut(BodyState& b);
    void RemoveBodyConstraints(BodyState& b);
    /// Takes the rigid body out of the dynamics world, keeping its velocities on the component.
    void RemoveKeepingVelocity(BodyState& b);
    void RebuildJoint(JointState& j);
    void PushBody(BodyState& b);
    void SyncProxy(ColliderProxy& p);
    void Follow(ColliderProxy& p);
    void Unfollow(ColliderProxy& p);
    void WriteBack();
    /// Brings the layers the dynamics world's objects carry up to date, if any layer changed.
    void RefreshDynamicsLayers();
    /// After a write-back moved a root body's transform: its colliders on that transform take
    /// their new poses at once (the sync then finds them current).
    void FollowWriteBack(BodyState& b, uint64_t versionBefore);
    /// Narrows the candidates of the following queries to those within `grow` (per axis) of `v`
    /// (until `scoped_` is cleared).
    void GatherScope(const Volume& v, const btVector3& grow);
    template <class F> void ForEachCandidate(const btVector3& mn, const btVector3& mx, F&& f);
    void DetectTriggers();
    /// Tests trigger `t` against everything near it (`full`: every pair is being found afresh).
    void FindPairsOf(ColliderProxy& t, bool full);
    /// Tests moving collider `o`, which changed, against the unchanged triggers near it.
    void FindTriggersMeeting(ColliderProxy& o);
    /// Adds the pair when trigger `t` (as volume `tv`) and `o` can trigger and overlap.
    void TestTriggerPair(ColliderProxy& t, const Volume& tv, ColliderProxy& o);
    /// The collider is active and did not change since triggers were last found.
    bool Unchanged(const Collider* c, uint32_t index, uint32_t generation) const;
    void Touch(ColliderProxy& p);
    void Untouch(ColliderProxy& p);
    /// The grid for queries on `mask`, once such queries keep finding the world unchanged.
    QueryGrid* SnapshotFor(uint32_t mask);
    void Changed(ColliderProxy& p) {
        ++changes_[p.Layer()];
        Touch(p);
    }
    uint64_t ChangesOn(uint32_t mask) const;

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;

    btDbvt tree_;      // static geometry, bodies, triggers
    MoverGrid movers_; // character controllers
    btAlignedObjectArray<const btDbvtNode*> stack_;
    std::vector<ColliderProxy*> proxies_;  // every active collider
    std::vector<ColliderProxy*> triggers_; // the trigger ones
    std::vector<BodyState*> bodies_;
    std::vector<BodyState*> writeOrder_; // dynamic bodies, parents first
    std::vector<JointState*> joints_;
    std::vector<ColliderProxy*> found_; // query scratch
    std::vector<ColliderProxy*> scope_; // a controller move's neighbourhood, while `scoped_`
    bool scoped_ = false;
    // Query snapshots, a few layer masks at a time.
    struct Snapshot {
        uint32_t mask = 0;
        uint64_t seenChanges = ~0ull, seenLayers = ~0ull;
        int streak = 0; // queries on this mask since the world last changed
        bool built = false;
        uint64_t lastUse = 0;
        QueryGrid grid;
    };
    static constexpr int kSnapshots = 4;
    Snapshot snapshots_[kSnapshots];
    std::vector<ColliderProxy*> snapshotScratch_;
    uint64_t changes_[kLayerCount] = {}; // per layer: poses, shapes and membership changed this many times
    uint64_t queries_ = 0;
    std::vector<TriggerPair> pairs_, previous_;
    btDbvt triggerTree_;                                // the trigger colliders, for changed colliders to find
    uint64_t triggerLayout_ = 1;                        // counts changes of the trigger tree's leaves
    std::vector<ColliderProxy*> touched_;               // colliders changed since triggers were last found
    bool triggersKnown_ = false;                        // previous_ holds every pair: the next round may build on it
    uint64_t triggerLayers_ = 0;                        // object layer changes, as of the last round
    std::array<uint32_t, kLayerCount> triggerMatrix_{}; // the layer matrix, as of the last round
    struct TriggerEvent {
        TriggerPair pair;
        TriggerEventKind kind;
    };
    std::vector<TriggerEvent> events_;
    // What lives on each watched transform, to map the journal's entries back to proxies and bodies.
    struct Followed {
        ColliderProxy* proxies = nullptr;
        BodyState* body = nullptr;
    };
    std::unordered_map<const Transform*, Followed> followed_;
    std::vector<ColliderProxy*> reshape_; // shapes changed while their transform stood still
    std::vector<BodyState*> toPush_;      // sync scratch
    uint64_t dynamicsLayers_ = ~0ull;     // object layer changes, as the dynamics world's objects carry them
    std::array<uint32_t, kLayerCount> dynamicsMatrix_{}; // the layer matrix the contacts were made under
    bool structureDirty_ = false;
    bool attachDirty_ = false;
    bool writeOrderDirty_ = true;
    bool settingsRead_ = false;
    float lastDt_ = 0;
};

/// World bounds of a query volume (a little beyond the shape, so touching candidates are in).
void VolumeBounds(const Volume& v, btVector3& mn, btVector3& mx);
/// Overlap tests between a volume and a collider's shape.
bool Overlaps(const Volume& v, const ColliderProxy& p);
/// Penetration of a volume into a collider: unit push out (world) and depth (m), if overlapping.
bool Penetration(const Volume& v, const ColliderProxy& p, btVector3& push, float& depth);
/// The proxy's shape as a volume (for trigger tests); false for mesh colliders.
bool VolumeOf(const ColliderProxy& p, Volume& v);
std::unique_ptr<btCollisionDispatcher> MakeLayerDispatcher(btCollisionConfiguration& config, const PhysicsWorld& world);
std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& desc, const Vec3& scale,
                                            std::shared_ptr<MeshShapeData>& mesh, ColliderProxy& p);

} // namespace engine::physics::internal
