// Queries against the collider tree: overlaps, sweeps, rays and penetration probes. Candidates
// come from the tree; exact tests decide; results are reported in collider creation order.
#include "engine/core/Core.h"
#include "engine/physics/internal/PhysicsWorld.h"
#include "engine/physics/internal/SweepForms.h"

#include <algorithm>
#include <bit>
#include <type_traits>

namespace engine::physics::internal {
namespace {
constexpr float kTouchSlack = 1e-3f; // m: bounds cover shapes that count as touching

// Per-axis minimum and maximum without branches (Bullet's setMin and setMax branch on each axis,
// and query volumes come in every direction).
btVector3 Least(const btVector3& a, const btVector3& b) {
    return {std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::min(a.z(), b.z())};
}
btVector3 Most(const btVector3& a, const btVector3& b) {
    return {std::max(a.x(), b.x()), std::max(a.y(), b.y()), std::max(a.z(), b.z())};
}
} // namespace

// Calls f for colliders whose stored bounds meet the box, taken from the gathered scope or else
// from the mover grid and then the tree. These are candidates only: f applies its own filter and
// exact test. The tree walk works on the shared stack_, so f must not start another tree walk.
template <class F> void PhysicsWorld::ForEachCandidate(const btVector3& mn, const btVector3& mx, F&& f) {
    if (scoped_) { // a controller move: its neighbourhood was gathered once, in tree order
        btDbvtVolume volume = btDbvtVolume::FromMM(mn, mx);
        for (ColliderProxy* p : scope_)
            if (Intersect(p->bounds, volume)) f(p);
        return;
    }
    btDbvtVolume box = btDbvtVolume::FromMM(mn, mx);
    movers_.ForEach(box, [&](ColliderProxy* p) {
        if (Intersect(p->bounds, box)) f(p);
    });
    if (!tree_.m_root) return;
    struct Visitor : btDbvt::ICollide {
        std::remove_reference_t<F>* fn;
        const btDbvtVolume* box;
        void Process(const btDbvtNode* n) override {
            auto* p = static_cast<ColliderProxy*>(n->data);
            if (Intersect(p->bounds, *box)) (*fn)(p); // the leaf's bounds are fat
        }
    } visitor;
    visitor.fn = &f;
    visitor.box = &box;
    tree_.collideTVNoStackAlloc(tree_.m_root, box, stack_, visitor);
}

// Fills scope_ with what lies near v, grown by grow on each axis, and makes later queries read
// that list while scoped_ stays set. The list is complete only for queries inside the grown box,
// so grow has to cover the whole move.
void PhysicsWorld::GatherScope(const Volume& v, const btVector3& grow) {
    // With the old scope still on, the gathering below would walk the list just emptied and find
    // nothing.
    scoped_ = false;
    scope_.clear();
    btVector3 mn, mx;
    VolumeBounds(v, mn, mx);
    ForEachCandidate(mn - grow, mx + grow, [this](ColliderProxy* p) { scope_.push_back(p); });
    scoped_ = true;
}

bool PhysicsWorld::Accepts(const ColliderProxy& p, const Filter& f) const {
    if (!p.shape) return false;
    // solidOnly wins over triggers when both are set.
    if (p.trigger && (!f.triggers || f.solidOnly)) return false;
    int layer = p.Layer();
    // One bit per layer: a mask of 0b101 lets through layers 0 and 2.
    if (!((f.mask >> layer) & 1u)) return false;
    if (f.layer != kAnyLayer && !settings.LayersCollide(f.layer, layer)) return false;
    // Leaves out ignoreTree itself and everything below it, so a query can pass over an object's
    // own colliders.
    if (f.ignoreTree && (p.transform == f.ignoreTree || p.transform->IsChildOf(*f.ignoreTree))) return false;
    return true;
}

void VolumeBounds(const Volume& v, btVector3& mn, btVector3& mx) {
    if (!v.round) {
        v.Shape()->getAabb(v.Pose(), mn, mx);
        return;
    }
    // The segment grown by the radius: tighter than the shape's own bounds, and as safe.
    float r = v.radius + kTouchSlack;
    // A segment from y 0 to y 1 with radius 0.5 spans y -0.501 to 1.501.
    mn = Least(v.a, v.b) - btVector3(r, r, r);
    mx = Most(v.a, v.b) + btVector3(r, r, r);
}

uint64_t PhysicsWorld::ChangesOn(uint32_t mask) const {
    uint64_t sum = 0;
    // rest & (rest - 1) clears the lowest set bit, so the loop runs once per layer in the mask:
    // 0b1010 adds changes_[1], then changes_[3], and stops.
    for (uint32_t rest = mask; rest; rest &= rest - 1) sum += changes_[std::countr_zero(rest)];
    return sum;
}

// Returns a grid for exactly this mask, or null to send the caller to the tree. After a change the
// first three queries get null, the fourth builds the grid, and later ones reuse it until a
// counter compared below differs.
QueryGrid* PhysicsWorld::SnapshotFor(uint32_t mask) {
    constexpr int kStreakToBuild = 4; // unchanged queries before a grid pays for itself
    if (!snapshotQueries || scoped_) return nullptr;
    ++queries_;
    Snapshot* slot = nullptr;
    for (Snapshot& s : snapshots_)
        if (s.mask == mask && s.lastUse) slot = &s;
    // A new mask takes over the least recently used slot.
    if (!slot) {
        slot = &snapshots_[0];
        for (Snapshot& s : snapshots_)
            if (s.lastUse < slot->lastUse) slot = &s;
        slot->mask = mask; // keeps the grid's storage
        // A value no real sum is expected to reach, so the comparison below sees a change and
        // resets the streak and the built flag left by the previous mask.
        slot->seenChanges = ~0ull;
    }
    slot->lastUse = queries_;
    // A layer change can move a collider into or out of the mask, so that count is compared as
    // well.
    uint64_t layers = SceneObject::LayerChanges(), changes = ChangesOn(mask);
    if (slot->seenChanges != changes || slot->seenLayers != layers) {
        slot->seenChanges = changes;
        slot->seenLayers = layers;
        slot->streak = 0;
        slot->built = false;
    }
    if (slot->built) return &slot->grid;
    if (++slot->streak < kStreakToBuild) return nullptr;
    snapshotScratch_.clear();
    for (ColliderProxy* p : proxies_)
        if (p->Indexed() && ((mask >> p->Layer()) & 1u)) snapshotScratch_.push_back(p);
    slot->grid.Build(snapshotScratch_);
    slot->built = true;
    return &slot->grid;
}

// Leaves in found_ the accepted colliders that overlap v. The list is shared scratch which the
// next call overwrites, so callers copy it out at once.
void PhysicsWorld::Collect(const Volume& v, const Filter& f) {
    found_.clear();
    btVector3 mn, mx;
    VolumeBounds(v, mn, mx);
    auto test = [&](ColliderProxy* p) {
        if (Accepts(*p, f) && Overlaps(v, *p)) found_.push_back(p);
    };
    if (QueryGrid* grid = SnapshotFor(f.mask))
        grid->ForEach(mn, mx, test);
    else
        ForEachCandidate(mn, mx, test);
    // The grid and the tree visit in different orders; sorting by serial makes the result the same
    // from either.
    std::sort(found_.begin(), found_.end(),
              [](const ColliderProxy* a, const ColliderProxy* b) { return a->serial < b->serial; });
}

// Returns how many were written, not how many overlap: five overlaps with room for three give the
// three lowest serials and 3.
int PhysicsWorld::Overlap(const Volume& v, const Filter& f, std::span<Collider*> out) {
    Collect(v, f);
    size_t n = std::min(found_.size(), out.size());
    for (size_t i = 0; i < n; ++i) out[i] = found_[i]->collider;
    return static_cast<int>(n);
}

void PhysicsWorld::OverlapAll(const Volume& v, const Filter& f, std::vector<Collider*>& out) {
    Collect(v, f);
    out.clear();
    out.reserve(found_.size());
    for (ColliderProxy* p : found_) out.push_back(p->collider);
}

namespace {
// Keeps the nearest hit that blocks the motion (a surface the shape moves away from does not).
struct ClosestSweep : btCollisionWorld::ConvexResultCallback {
    btVector3 direction;
    // Bullet's result names a collision object, not a proxy, so Sweep sets this before each cast.
    ColliderProxy* current = nullptr;
    SweepHit best;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Returning the fraction unchanged keeps the search range open, so an ignored surface
        // cannot hide a blocking one. For a direction of (1, 0, 0), a wall normal of (-1, 0, 0)
        // gives -1 and blocks, while a floor normal of (0, 1, 0) gives 0 and is passed over.
        if (n.dot(direction) >= -1e-5f) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        best.proxy = current;
        best.fraction = r.m_hitFraction;
        best.normal = n.normalized();
        best.point = r.m_hitPointLocal;
        return r.m_hitFraction;
    }
};

// Unlike the sweep, this has no direction test: a surface the ray test reports is taken whichever
// way it faces.
struct ClosestRay : btCollisionWorld::RayResultCallback {
    ColliderProxy* current = nullptr;
    SweepHit best;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        m_closestHitFraction = r.m_hitFraction;
        // The base class's hasHit reads this member.
        m_collisionObject = r.m_collisionObject;
        best.proxy = current;
        best.fraction = r.m_hitFraction;
        best.normal = n.normalized();
        return r.m_hitFraction;
    }
};
} // namespace

// Finds the first blocking surface along delta. The fraction is the part of delta travelled, so
// 0.25 of a 4 m delta is 1 m. On a miss, hit keeps its old contents.
bool PhysicsWorld::Sweep(const Volume& v, const btVector3& delta, const Filter& f, SweepHit& hit) {
    btTransform to; // for the generic cast only
    btVector3 mn, mx;
    VolumeBounds(v, mn, mx);
    // Stretches the box over the start and the end: with a delta y of -3, a box from y 0 to 2
    // becomes -3 to 2.
    mn = Least(mn, mn + delta);
    mx = Most(mx, mx + delta);
    ClosestSweep cb;
    cb.direction = delta;
    ForEachCandidate(mn, mx, [&](ColliderProxy* p) {
        if (!Accepts(*p, f)) return;
        // A closed form that answers Miss or Hit settles the collider; other answers fall through
        // to Bullet's cast.
        if (closedForms) {
            SweepHit h;
            SweepForm form = SweepClosedForm(v, delta, *p, h);
            if (form == SweepForm::Miss) return;
            if (form == SweepForm::Hit) {
                // Equal fractions go to the earlier collider, whatever order the index visits.
                if (h.fraction < cb.m_closestHitFraction ||
                    (h.fraction == cb.m_closestHitFraction && cb.best.proxy && p->serial < cb.best.proxy->serial)) {
                    cb.m_closestHitFraction = h.fraction;
                    cb.best = h;
                }
                return;
            }
        }
        // The cast shares cb with the closed forms, so the nearest fraction found so far already
        // limits what Bullet reports.
        cb.current = p;
        to = v.Pose();
        to.setOrigin(v.Pose().getOrigin() + delta);
        btCollisionWorld::objectQuerySingle(v.Shape(), v.Pose(), to, &p->object, p->shape.get(),
                                            p->object.getWorldTransform(), cb, 0);
    });
    if (!cb.best.proxy) return false;
    hit = cb.best;
    return true;
}

bool PhysicsWorld::Ray(const btVector3& from, const btVector3& to, const Filter& f, SweepHit& hit) {
    btVector3 mn = Least(from, to), mx = Most(from, to);
    ClosestRay cb;
    btTransform tf(btMatrix3x3::getIdentity(), from), tt(btMatrix3x3::getIdentity(), to);
    ForEachCandidate(mn, mx, [&](ColliderProxy* p) {
        if (!Accepts(*p, f)) return;
        cb.current = p;
        btCollisionWorld::rayTestSingle(tf, tt, &p->object, p->shape.get(), p->object.getWorldTransform(), cb);
    });
    if (!cb.best.proxy) return false;
    hit = cb.best;
    // The callback records no point, so it is derived from the fraction: 0.3 of the way from x 0
    // to x 10 is x 3.
    hit.point = from.lerp(to, hit.fraction);
    return true;
}

// Finds the accepted collider that v sinks into furthest. With none, depth is 0 and push is not
// written.
bool PhysicsWorld::DeepestPenetration(const Volume& v, const Filter& f, btVector3& push, float& depth) {
    btVector3 mn, mx;
    VolumeBounds(v, mn, mx);
    bool any = false;
    const ColliderProxy* deepest = nullptr;
    depth = 0;
    ForEachCandidate(mn, mx, [&](ColliderProxy* p) {
        if (!Accepts(*p, f)) return;
        btVector3 n;
        float d;
        // A depth of exactly 0 is not taken, because the comparison is strict and the tie needs an
        // earlier find. That find also guarantees deepest is set before its serial is read. Ties
        // go to the lower serial, so visit order does not matter.
        if (Penetration(v, *p, n, d) && (d > depth || (any && d == depth && p->serial < deepest->serial))) {
            deepest = p;
            depth = d;
            push = n;
            any = true;
        }
    });
    return any;
}

// ---- triggers -------------------------------------------------------------------------------

namespace {
// Puts the earlier collider in a, so the same two colliders make the same pair whichever side
// found them. The handle indices and generations travel with the pointers, so a later step can
// tell whether the colliders still live before following them.
TriggerPair MakePair(Collider* x, Collider* y) {
    if (y->CreationOrder() < x->CreationOrder()) std::swap(x, y);
    TriggerPair p;
    p.a = x;
    p.b = y;
    p.ia = x->HandleIndex();
    p.ga = x->HandleGeneration();
    p.ib = y->HandleIndex();
    p.gb = y->HandleGeneration();
    p.sa = x->CreationOrder();
    p.sb = y->CreationOrder();
    return p;
}

template <class Hook> void Deliver(Collider& self, Collider& other, const char* name, uint8_t bit, Hook hook) {
    SceneObject& object = self.Owner();
    if (!object.ActiveInHierarchy()) return; // an inactive object runs no hooks
    const auto& components = object.Components();
    // A hook may change the component list, so the loop goes by index and reads the size anew each
    // time.
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (c->PendingDestroy() || c->SkipsTriggerHook(bit)) continue;
        World::Guarded(c, name, [&] { hook(*c, other); });
    }
}

// Both sides hear of the pair, the earlier collider first; a destroyed side is gone, so neither
// side hears about the pair again.
template <class Hook> void DeliverPair(const TriggerPair& p, const char* name, uint8_t bit, Hook hook) {
    // An exit pair comes from last step and may name a collider destroyed since, so the handles
    // are checked before the pointers are used.
    if (!handles::Alive(p.ia, p.ga) || !handles::Alive(p.ib, p.gb)) return;
    Deliver(*p.a, *p.b, name, bit, hook);
    // The first side's hooks may have destroyed either collider.
    if (handles::Alive(p.ib, p.gb) && handles::Alive(p.ia, p.ga)) Deliver(*p.b, *p.a, name, bit, hook);
}
} // namespace

// A pair's overlap depends only on its two colliders (poses, shapes, bodies) and on the layers.
// So a round keeps last step's pairs of colliders that did not change, tests the changed triggers
// against everything near them, and the changed moving colliders against the unchanged triggers
// near them. A change of any object's layer or of the layer matrix finds every pair afresh.
void PhysicsWorld::DetectTriggers() {
    uint64_t layers = SceneObject::LayerChanges();
    bool full = !incrementalTriggers || !triggersKnown_ || layers != triggerLayers_ ||
                settings.layerCollisionMask != triggerMatrix_;
    triggersKnown_ = true;
    triggerLayers_ = layers;
    triggerMatrix_ = settings.layerCollisionMask;
    pairs_.clear();
    if (!full)
        for (const TriggerPair& q : previous_)
            if (Unchanged(q.a, q.ia, q.ga) && Unchanged(q.b, q.ib, q.gb)) pairs_.push_back(q);
    // In a partial round only the triggers marked as touched search their surroundings.
    for (ColliderProxy* t : triggers_)
        if (full || t->touched >= 0) FindPairsOf(*t, full);
    if (!full)
        for (ColliderProxy* o : touched_)
            if (!o->trigger && o->Moving()) FindTriggersMeeting(*o);
    // The marks go only now, since the carry-over and both searches above read them.
    for (ColliderProxy* p : touched_) p->touched = -1;
    touched_.clear();
    // The merge in DispatchTriggers needs this order, and unique needs equal pairs side by side.
    std::sort(pairs_.begin(), pairs_.end());
    pairs_.erase(std::unique(pairs_.begin(), pairs_.end()), pairs_.end());
}

// Finds the pairs from scratch without disturbing the incremental state: pairs_ is swapped out,
// serves as the output of FindPairsOf, and is swapped back at the end.
std::vector<TriggerPair> PhysicsWorld::TriggerPairsAfresh() {
    std::vector<TriggerPair> afresh;
    std::swap(afresh, pairs_);
    for (ColliderProxy* t : triggers_) FindPairsOf(*t, true);
    std::sort(pairs_.begin(), pairs_.end());
    pairs_.erase(std::unique(pairs_.begin(), pairs_.end()), pairs_.end());
    std::swap(afresh, pairs_);
    return afresh;
}

// Liveness comes first, so a stale pointer is never followed. A collider without a proxy counts as
// changed.
bool PhysicsWorld::Unchanged(const Collider* c, uint32_t index, uint32_t generation) const {
    return handles::Alive(index, generation) && c->proxy_ && c->proxy_->touched < 0;
}

void PhysicsWorld::FindPairsOf(ColliderProxy& t, bool full) {
    Volume tv;
    if (!VolumeOf(t, tv)) return;
    btVector3 mn, mx;
    t.shape->getAabb(tv.pose, mn, mx);
    // In a partial round an earlier trigger that did not change makes no search of its own, so it
    // is not skipped and t reports the pair.
    ForEachCandidate(mn, mx, [&](ColliderProxy* o) {
        // Of two triggers finding each other afresh, the earlier one reports the pair.
        if (o->trigger && o->serial < t.serial && (full || o->touched >= 0)) return;
        TestTriggerPair(t, tv, *o);
    });
}

// Tests a changed moving collider against the unchanged triggers. For one with a tree leaf,
// nearCount is -1 before gathering, -2 when there are too many to keep, and otherwise the length
// of the kept list.
void PhysicsWorld::FindTriggersMeeting(ColliderProxy& o) {
    if (!o.shape || !triggerTree_.m_root) return;
    auto test = [&](ColliderProxy* t) {
        if (t->touched >= 0 || !Intersect(t->bounds, o.bounds)) return; // a changed trigger finds it itself
        Volume tv;
        if (VolumeOf(*t, tv)) TestTriggerPair(*t, tv, o);
    };
    // A body settling inside its fat bounds meets the triggers it met last step, or fewer: keep
    // the few whose fat bounds meet its own, until either side's leaf changes.
    if (o.leaf && (o.nearCount == -1 || o.nearLayout != triggerLayout_)) {
        struct Gather : btDbvt::ICollide {
            ColliderProxy* o;
            void Process(const btDbvtNode* n) override {
                if (o->nearCount < 0) return;
                if (o->nearCount == ColliderProxy::kNearTriggers) {
                    o->nearCount = -2; // too many: ask the tree each time, until either side changes
                    return;
                }
                o->nearTriggers[o->nearCount++] = static_cast<ColliderProxy*>(n->data);
            }
        } gather;
        gather.o = &o;
        o.nearCount = 0;
        o.nearLayout = triggerLayout_;
        // Searches with the leaf's fat volume rather than the current bounds, so the list still
        // holds while the collider moves inside that volume.
        triggerTree_.collideTVNoStackAlloc(triggerTree_.m_root, o.leaf->volume, stack_, gather);
    }
    if (o.leaf && o.nearCount >= 0) {
        for (int i = 0; i < o.nearCount; ++i) test(o.nearTriggers[i]);
        return;
    }
    struct Visitor : btDbvt::ICollide {
        std::remove_reference_t<decltype(test)>* fn;
        void Process(const btDbvtNode* n) override { (*fn)(static_cast<ColliderProxy*>(n->data)); }
    } visitor;
    visitor.fn = &test;
    // Nothing is kept on this path, so the tighter current bounds will do.
    triggerTree_.collideTVNoStackAlloc(triggerTree_.m_root, o.bounds, stack_, visitor);
}

void PhysicsWorld::TestTriggerPair(ColliderProxy& t, const Volume& tv, ColliderProxy& o) {
    if (&o == &t || !o.shape) return;
    if (!o.trigger && !o.Moving()) return; // level geometry never triggers
    // Past the line above, this rejects two triggers that both stand still.
    if (!t.Moving() && !o.Moving()) return;
    // Colliders of one object or one body do not trigger each other. Without the null check, two
    // colliders that have no body would count as sharing one.
    if (o.transform == t.transform || (t.body && t.body == o.body)) return;
    if (!settings.LayersCollide(t.Layer(), o.Layer())) return;
    if (!Overlaps(tv, o)) return;
    pairs_.push_back(MakePair(t.collider, o.collider));
}

// Merges last step's sorted pairs with this step's: a pair only in the old list exits, one only in
// the new list enters, one in both stays. Old {A, B} and new {B, C} give A Exit, B Stay, C Enter.
void PhysicsWorld::DispatchTriggers() {
    Sync();
    DetectTriggers();
    events_.clear();
    size_t i = 0, k = 0;
    while (i < previous_.size() || k < pairs_.size()) {
        if (k == pairs_.size() || (i < previous_.size() && previous_[i] < pairs_[k])) {
            events_.push_back({previous_[i++], TriggerEventKind::Exit});
        } else if (i == previous_.size() || pairs_[k] < previous_[i]) {
            events_.push_back({pairs_[k++], TriggerEventKind::Enter});
        } else {
            events_.push_back({pairs_[k], TriggerEventKind::Stay});
            ++i;
            ++k;
        }
    }
    // Done before any hook runs, so the next step compares against this step's pairs; the events
    // hold their own copies.
    std::swap(previous_, pairs_);

    for (const TriggerEvent& e : events_) {
        switch (e.kind) {
        case TriggerEventKind::Enter:
            DeliverPair(e.pair, "OnTriggerEnter", Component::kTriggerEnterHook,
                        [](Component& c, Collider& other) { c.OnTriggerEnter(other); });
            break;
        case TriggerEventKind::Stay:
            DeliverPair(e.pair, "OnTriggerStay", Component::kTriggerStayHook,
                        [](Component& c, Collider& other) { c.OnTriggerStay(other); });
            break;
        case TriggerEventKind::Exit:
            DeliverPair(e.pair, "OnTriggerExit", Component::kTriggerExitHook,
                        [](Component& c, Collider& other) { c.OnTriggerExit(other); });
            break;
        }
    }
}

} // namespace engine::physics::internal
