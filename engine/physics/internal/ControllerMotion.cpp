// Character controller moves: an upright capsule swept in three passes, as character movers do.
//   up:   rise by the upward motion, plus the step offset when walking on the ground;
//   side: slide the horizontal motion along what it meets (walls and too steep slopes block
//         sideways only; walkable slopes are climbed);
//   down: descend by the downward motion plus what the up pass added, and feel for ground.
// A start inside something first pushes the capsule out.
#include "engine/core/Core.h"
#include "engine/physics/internal/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace engine::physics::internal {
namespace {

struct Mover {
    PhysicsWorld& world;
    const btConvexShape& shape; // the capsule, for the generic cast where no closed form fits
    Filter filter;
    float radius, half, skin, step, cosLimit, footStart;
    btVector3 pos;
    CollisionFlags flags = CollisionFlags::None;

    bool SweepBy(const btVector3& delta, SweepHit& hit) {
        if (delta.length2() < 1e-12f) return false;
        return world.Sweep(Here(), delta, filter, hit);
    }

    Volume Here() const {
        Volume v;
        v.shape = &shape;
        v.pose = btTransform(btMatrix3x3::getIdentity(), pos);
        v.round = true;
        v.a = pos - btVector3(0, half, 0);
        v.b = pos + btVector3(0, half, 0);
        v.radius = radius;
        return v;
    }

    void Depenetrate() {
        for (int i = 0; i < 4; ++i) {
            btVector3 push;
            float depth;
            if (!world.DeepestPenetration(Here(), filter, push, depth)) return;
            pos += push * (depth + 1e-3f);
        }
    }

    /// Returns how far it rose.
    float Rise(float distance) {
        if (distance <= 0) return 0;
        SweepHit hit;
        float moved = distance;
        if (SweepBy(btVector3(0, distance, 0), hit)) {
            moved = std::clamp(hit.fraction * distance - skin, 0.0f, distance);
            flags = flags | CollisionFlags::Above;
        }
        pos += btVector3(0, moved, 0);
        return moved;
    }

    void Slide(btVector3 remaining, bool sideways) {
        btVector3 firstNormal(0, 0, 0);
        bool haveFirst = false;
        for (int i = 0; i < 4 && remaining.length2() > 1e-10f; ++i) {
            float dist = remaining.length();
            btVector3 dir = remaining / dist;
            SweepHit hit;
            float reach = dist + skin;
            if (!SweepBy(dir * reach, hit)) {
                pos += remaining;
                return;
            }
            float advance = std::clamp(hit.fraction * reach - skin, 0.0f, dist);
            pos += dir * advance;
            btVector3 left = dir * (dist - advance);
            btVector3 n = hit.normal;
            if (sideways) {
                bool walkable = n.y() >= cosLimit - 1e-4f && hit.point.y() - footStart <= step + skin;
                if (!walkable) {
                    n.setY(0); // blocks without lifting
                    if (n.length2() < 1e-8f) return;
                    n.normalize();
                }
                flags = flags | (hit.normal.y() < -0.1f ? CollisionFlags::Above : CollisionFlags::Sides);
            } else if (n.y() > 1e-3f) {
                flags = flags | CollisionFlags::Below;
            }
            remaining = left - n * left.dot(n);
            if (haveFirst && remaining.dot(firstNormal) < 0) {
                btVector3 crease = firstNormal.cross(n);
                if (crease.length2() < 1e-8f) return;
                crease.normalize();
                remaining = crease * remaining.dot(crease);
            }
            firstNormal = n;
            haveFirst = true;
        }
    }

    // A sweep touching the edge of a ledge reports a slanted normal; what counts is the surface
    // just past the edge: a low ledge with a walkable top is stood on.
    bool OnStepEdge(const SweepHit& hit) {
        if (hit.point.y() - footStart > step + skin || hit.normal.y() <= 1e-3f) return false;
        btVector3 out = hit.point - pos;
        out.setY(0);
        if (out.length2() < 1e-10f) return false;
        btVector3 probe = hit.point + out.normalized() * 0.02f;
        SweepHit below;
        if (!world.Ray(probe + btVector3(0, 0.05f, 0), probe - btVector3(0, 0.05f, 0), filter, below)) return false;
        return below.normal.y() >= cosLimit - 1e-4f;
    }

    /// Returns what is left to slide down a slope too steep to stand on (zero when standing).
    btVector3 Descend(float distance) {
        float remaining = distance;
        float probe = distance + 2 * skin; // feel for ground just below, even when not falling
        SweepHit hit;
        if (!SweepBy(btVector3(0, -probe, 0), hit)) {
            pos -= btVector3(0, remaining, 0);
            return {0, 0, 0};
        }
        float advance = std::clamp(hit.fraction * probe - skin, 0.0f, remaining);
        pos -= btVector3(0, advance, 0);
        remaining -= advance;
        if (hit.normal.y() > 1e-3f) flags = flags | CollisionFlags::Below;
        bool walkable = hit.normal.y() >= cosLimit - 1e-4f || OnStepEdge(hit);
        if (walkable || remaining <= 1e-6f) return {0, 0, 0};
        btVector3 rest(0, -remaining, 0);
        return rest - hit.normal * rest.dot(hit.normal);
    }
};

constexpr float kNeighbourhoodSlack = 0.1f; // m gathered beyond what the passes reach

} // namespace

CollisionFlags PhysicsWorld::MoveController(CharacterController& cc, const Vec3& motion) {
    ColliderProxy* self = cc.proxy_;
    if (self) Sync();
    if (!self || !self->shape) {
        if (!cc.warnedInactive_)
            Log::Warning("Move called on the inactive character controller of '{}'", cc.Owner().Name());
        cc.warnedInactive_ = true;
        return CollisionFlags::None;
    }
    Transform& t = cc.GetTransform();
    Vec3 start = t.Position();
    float length = glm::length(motion);
    if (length < cc.minMoveDistance_) {
        cc.velocity_ = Vec3(0);
        return cc.flags_;
    }

    btCapsuleShape capsule(self->radius, 2 * self->halfSegment);
    btVector3 centre = self->object.getWorldTransform().getOrigin();
    Vec3 offset = FromBt(centre) - start;

    Mover m{*this,
            capsule,
            {},
            self->radius,
            self->halfSegment,
            std::max(0.0f, cc.skinWidth_),
            std::max(0.0f, cc.stepOffset_),
            std::cos(glm::radians(std::clamp(cc.slopeLimit_, 0.0f, 90.0f))),
            0,
            centre};
    m.filter.solidOnly = true;
    m.filter.triggers = false;
    m.filter.layer = cc.Owner().Layer();
    m.filter.ignoreTree = &t;

    // Every pass stays within a few skins of the start (the push out of a start inside something
    // aside): up and down within the motion and the step offset, across within the sideways
    // motion. Gather that neighbourhood once; a slide down a slope too steep to stand on gathers
    // again for its own reach.
    btVector3 side(motion.x, 0, motion.z);
    float skins = 4 * m.skin + kNeighbourhoodSlack;
    float across = side.length() + skins;
    btVector3 reach(across, length + m.step + skins, across);
    GatherScope(m.Here(), reach);
    m.Depenetrate();
    if ((m.pos - centre).length() > kNeighbourhoodSlack) GatherScope(m.Here(), reach);
    m.footStart = m.pos.y() - m.half - m.radius;
    bool stepping = cc.grounded_ && side.length2() > 1e-12f && motion.y <= 0 && m.step > 0;
    float risen = m.Rise(std::max(motion.y, 0.0f) + (stepping ? m.step : 0.0f));
    float stepped = stepping ? risen : 0.0f;
    m.Slide(side, true);
    btVector3 rest = m.Descend(std::max(-motion.y, 0.0f) + stepped);
    if (rest.length2() > 0) {
        float far = rest.length() + skins;
        GatherScope(m.Here(), btVector3(far, far, far));
        m.Slide(rest, false);
    }

    scoped_ = false;
    Vec3 end = FromBt(m.pos) - offset;
    t.SetPosition(end);
    MovePose(*self); // the sync at the start saw everything else of the transform
    self->version = t.Version();
    float dt = Time::DeltaTime();
    cc.velocity_ = dt > 0 ? (end - start) / dt : Vec3(0);
    cc.flags_ = m.flags;
    cc.grounded_ = Any(m.flags, CollisionFlags::Below);
    return m.flags;
}

} // namespace engine::physics::internal
