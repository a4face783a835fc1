// Closed-form sweeps of a round volume (sphere, or capsule) against spheres, parallel capsules and
// boxes whose axes line up with the capsule: the time of first contact of a point moving against
// the Minkowski sum of both shapes, instead of GJK's iterations. They see the shapes as Bullet's
// cast does (a box's edges rounded by its margin), start touching the same way (a hit at fraction 0
// when moving into the obstacle, nothing when moving away), and return the same nearest hit.
// Anything else (tilted pairs, meshes) is left to the generic cast.
#include "engine/physics/internal/SweepForms.h"

#include <algorithm>
#include <cmath>

namespace engine::physics::internal {
namespace {

constexpr float kParallel = 1e-6f;   // |a × b|² below this (unit axes) counts as parallel
constexpr float kStartTouch = 1e-3f; // Bullet's cast stops this close; closer at the start is touching (m)

/// First t in [0, 1] at which o + t·d enters the sphere (c, r); false when it never does.
bool RaySphere(const btVector3& o, const btVector3& d, const btVector3& c, float r, float& t) {
    btVector3 m = o - c;
    float a = d.length2(), b = m.dot(d), k = m.length2() - r * r;
    if (a <= 0) return false;
    float disc = b * b - a * k;
    if (disc < 0) return false;
    float s = (-b - std::sqrt(disc)) / a;
    if (s < 0 || s > 1) return false;
    t = s;
    return true;
}

/// First entry of o + t·d into the capsule of segment p–q and radius r (t in [0, 1]).
bool RayCapsule(const btVector3& o, const btVector3& d, const btVector3& p, const btVector3& q, float r, float& t) {
    btVector3 axis = q - p;
    float len2 = axis.length2();
    bool found = false;
    float best = 2;
    if (len2 > 1e-12f) {
        // The side of the cylinder: solve in the plane across the axis.
        btVector3 m = o - p;
        float md = m.dot(axis), nd = d.dot(axis);
        btVector3 mp = m - axis * (md / len2), dp = d - axis * (nd / len2);
        float a = dp.length2(), b = mp.dot(dp), k = mp.length2() - r * r;
        if (a > 1e-12f) {
            float disc = b * b - a * k;
            if (disc >= 0) {
                float s = (-b - std::sqrt(disc)) / a;
                float along = (md + s * nd) / len2;
                if (s >= 0 && s <= 1 && along >= 0 && along <= 1) {
                    best = s;
                    found = true;
                }
            }
        }
    }
    float s;
    if (RaySphere(o, d, p, r, s) && s < best) best = s, found = true;
    if (RaySphere(o, d, q, r, s) && s < best) best = s, found = true;
    if (found) t = best;
    return found;
}

/// First entry of o + t·d into the box of half extents h centred at the origin.
bool RayBox(const btVector3& o, const btVector3& d, const btVector3& h, float& t) {
    float lo = 0, hi = 1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < -h[i] || o[i] > h[i]) return false;
            continue;
        }
        float inv = 1.0f / d[i];
        float t0 = (-h[i] - o[i]) * inv, t1 = (h[i] - o[i]) * inv;
        if (t0 > t1) std::swap(t0, t1);
        lo = std::max(lo, t0);
        hi = std::min(hi, t1);
        if (lo > hi) return false;
    }
    t = lo;
    return true;
}

/// First entry into the box of half extents h rounded by r: three boxes grown along one axis
/// each, and a capsule on each of the twelve edges.
bool RayRoundedBox(const btVector3& o, const btVector3& d, const btVector3& h, float r, float& t) {
    float s;
    if (!RayBox(o, d, h + btVector3(r, r, r), s)) return false;
    // Entering through the flat part of a face is the first contact (the common case: ground).
    btVector3 entry = o + d * s;
    int flat = 0;
    for (int i = 0; i < 3; ++i) flat += std::fabs(entry[i]) <= h[i];
    if (flat >= 2) {
        t = s;
        return true;
    }
    bool found = false;
    float best = 2;
    for (int i = 0; i < 3; ++i) {
        btVector3 grown = h;
        grown[i] += r;
        if (RayBox(o, d, grown, s) && s < best) best = s, found = true;
    }
    for (int i = 0; i < 3; ++i) {
        int j = (i + 1) % 3, k = (i + 2) % 3;
        for (int sj = -1; sj <= 1; sj += 2)
            for (int sk = -1; sk <= 1; sk += 2) {
                btVector3 p, q;
                p[i] = -h[i], q[i] = h[i];
                p[j] = q[j] = sj * h[j];
                p[k] = q[k] = sk * h[k];
                if (RayCapsule(o, d, p, q, r, s) && s < best) best = s, found = true;
            }
    }
    if (found) t = best;
    return found;
}

btVector3 ClosestOnSegment(const btVector3& x, const btVector3& p, const btVector3& q) {
    btVector3 axis = q - p;
    float len2 = axis.length2();
    if (len2 <= 1e-12f) return p;
    return p + axis * std::clamp((x - p).dot(axis) / len2, 0.0f, 1.0f);
}

btVector3 Clamp(const btVector3& x, const btVector3& h) {
    return {std::clamp(x.x(), -h.x(), h.x()), std::clamp(x.y(), -h.y(), h.y()), std::clamp(x.z(), -h.z(), h.z())};
}

/// The direction out of the box core `h` at local point x (the face of least depth when inside).
btVector3 OutOfBox(const btVector3& x, const btVector3& h) {
    btVector3 out = x - Clamp(x, h);
    if (out.length2() > 1e-12f) return out.normalized();
    int axis = 0;
    float least = h.x() - std::fabs(x.x());
    for (int i = 1; i < 3; ++i)
        if (h[i] - std::fabs(x[i]) < least) least = h[i] - std::fabs(x[i]), axis = i;
    btVector3 n(0, 0, 0);
    n[axis] = x[axis] < 0 ? -1.0f : 1.0f;
    return n;
}

} // namespace

bool LinedUpWithBox(const Volume& v, const ColliderProxy& p, BoxFrame& box) {
    if (!v.round || p.kind != ColliderShape::Kind::Box || !p.shape) return false;
    const btTransform& pose = p.object.getWorldTransform();
    btMatrix3x3 toLocal = pose.getBasis().transpose();
    btVector3 half = toLocal * ((v.b - v.a) * 0.5f);
    box.halfLen = half.length();
    box.along = -1;
    if (box.halfLen > 1e-6f) {
        for (int i = 0; i < 3; ++i)
            if (std::fabs(half[i]) > box.halfLen * (1 - 1e-6f)) box.along = i;
        if (box.along < 0) return false; // a capsule slanted to the box
    }
    // Bullet's box: the core shrunk by the margin, rounded by the margin.
    const auto* shape = static_cast<const btBoxShape*>(p.shape.get());
    box.margin = shape->getMargin();
    box.core = shape->getHalfExtentsWithMargin() - btVector3(box.margin, box.margin, box.margin);
    box.grown = box.core;
    if (box.along >= 0) box.grown[box.along] += box.halfLen;
    box.centre = toLocal * ((v.a + v.b) * 0.5f - pose.getOrigin());
    return true;
}

float DistanceToBox(const BoxFrame& box) { return (box.centre - Clamp(box.centre, box.grown)).length(); }

SweepForm SweepClosedForm(const Volume& v, const btVector3& delta, const ColliderProxy& p, SweepHit& hit) {
    if (!v.round || !p.shape) return SweepForm::Unsupported;
    btVector3 centre = (v.a + v.b) * 0.5f, half = (v.b - v.a) * 0.5f;
    float halfLen = half.length(); // of the volume's segment
    btVector3 axis = halfLen > 1e-6f ? half / halfLen : btVector3(0, 1, 0);
    const btTransform& pose = p.object.getWorldTransform();

    if (p.round) {
        btVector3 ends[2];
        btVector3 pAxis = pose.getBasis().getColumn(p.axis);
        if (halfLen > 1e-6f && p.halfSegment > 1e-6f && axis.cross(pAxis).length2() > kParallel)
            return SweepForm::Unsupported;
        // Parallel segments (or a point): their Minkowski sum is one segment along the shared axis.
        btVector3 along = (halfLen > 1e-6f ? axis : pAxis) * (halfLen + p.halfSegment);
        ends[0] = pose.getOrigin() - along;
        ends[1] = pose.getOrigin() + along;
        float reach = v.radius + p.radius;
        btVector3 onCore = ClosestOnSegment(centre, ends[0], ends[1]);
        float t = 0;
        btVector3 away = centre - onCore;
        if (away.length2() <= (reach + kStartTouch) * (reach + kStartTouch)) {
            if (away.length2() < 1e-12f || away.dot(delta) >= 0) return SweepForm::Miss; // moving out
        } else if (!RayCapsule(centre, delta, ends[0], ends[1], reach, t)) {
            return SweepForm::Miss;
        }
        btVector3 at = centre + delta * t;
        btVector3 n = at - ClosestOnSegment(at, ends[0], ends[1]);
        if (n.length2() < 1e-12f) return SweepForm::Miss;
        n.normalize();
        if (n.dot(delta) >= -1e-5f) return SweepForm::Miss; // grazing: not in the way
        // The contact on the obstacle: its own segment's point nearest the volume's, out by its radius.
        btVector3 pHalf = pAxis * p.halfSegment;
        btVector3 mover = ClosestOnSegment(pose.getOrigin(), at - half, at + half);
        hit.fraction = t;
        hit.normal = n;
        hit.point = ClosestOnSegment(mover, pose.getOrigin() - pHalf, pose.getOrigin() + pHalf) + n * p.radius;
        hit.proxy = const_cast<ColliderProxy*>(&p);
        return SweepForm::Hit;
    }

    if (p.kind != ColliderShape::Kind::Box) return SweepForm::Unsupported;
    BoxFrame box;
    if (!LinedUpWithBox(v, p, box)) return SweepForm::Unsupported;
    const btVector3& o = box.centre;
    const btVector3& grown = box.grown;
    const btVector3& core = box.core;
    float margin = box.margin;
    int along = box.along;
    float reach = v.radius + margin;
    btVector3 d = pose.getBasis().transpose() * delta;
    float t = 0;
    btVector3 away = o - Clamp(o, grown);
    if (away.length2() <= (reach + kStartTouch) * (reach + kStartTouch)) {
        if (OutOfBox(o, grown).dot(d) >= 0) return SweepForm::Miss; // moving out
    } else if (!RayRoundedBox(o, d, grown, reach, t)) {
        return SweepForm::Miss;
    }
    btVector3 at = o + d * t;
    btVector3 n = OutOfBox(at, grown);
    btVector3 worldN = pose.getBasis() * n;
    if (worldN.dot(delta) >= -1e-5f) return SweepForm::Miss;
    // The contact: the point of the box core nearest the volume's segment, out by the margin.
    btVector3 segmentNearest = at;
    if (along >= 0) segmentNearest[along] = std::clamp(0.0f, at[along] - box.halfLen, at[along] + box.halfLen);
    btVector3 contact = Clamp(segmentNearest, core) + n * margin;
    hit.fraction = t;
    hit.normal = worldN;
    hit.point = pose * contact;
    hit.proxy = const_cast<ColliderProxy*>(&p);
    return SweepForm::Hit;
}

} // namespace engine::physics::internal
