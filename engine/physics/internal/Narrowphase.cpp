// Exact tests between a query volume and a collider: closed forms for spheres and capsules,
// GJK/EPA for boxes, per triangle for meshes. Everything lives on the stack: no allocation.
#include "engine/physics/internal/MeshShape.h"
#include "engine/physics/internal/PhysicsWorld.h"
#include "engine/physics/internal/SweepForms.h"

#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <cmath>

namespace engine::physics::internal {
namespace {

// Only the yes/no overlap tests and the mesh triangle filter allow this slack: two spheres with a
// 0.05 mm gap overlap, yet Penetration returns false for them.
constexpr float kTouch = 1e-4f; // shapes this close count as touching (m)

// Closest points of segments p1q1 and p2q2 (Ericson, Real-Time Collision Detection 5.1.9).
float SegmentDistanceSq(const btVector3& p1, const btVector3& q1, const btVector3& p2, const btVector3& q2,
                        btVector3& c1, btVector3& c2) {
    // Compared with squared lengths, so a segment shorter than about 0.03 mm is handled as a point
    // and never divided by.
    const float eps = 1e-9f;
    btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = d1.dot(d1), e = d2.dot(d2), f = d2.dot(r);
    float s = 0, t = 0;
    if (a <= eps && e <= eps) {
        c1 = p1;
        c2 = p2;
        return (c1 - c2).length2();
    }
    if (a <= eps) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = d1.dot(r);
        if (e <= eps) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = d1.dot(d2), denom = a * e - b * b;
            // Parallel segments leave denom near zero, so s starts at 0 and t follows from it.
            // With (0,0,0)-(2,0,0) and (1,1,0)-(3,1,0), t comes out as -0.5, is clamped to 0, and
            // s is solved again as 0.5, giving a squared distance of 1.
            s = denom > eps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // Clamping t moves the point on the second segment, so the s found for the unclamped t
            // is no longer nearest and must be solved again.
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
    return (c1 - c2).length2();
}

void SegmentOf(const ColliderProxy& p, btVector3& a, btVector3& b) {
    const btTransform& t = p.object.getWorldTransform();
    btVector3 dir = t.getBasis().getColumn(p.axis) * p.halfSegment;
    a = t.getOrigin() - dir;
    b = t.getOrigin() + dir;
}

// True means that a distance was measured, not that the shapes touch: callers must check
// m_distance, which is negative on penetration. The normal points from b towards a, so passing the
// query volume as a makes it the direction that pushes the volume out.
bool Gjk(const btConvexShape* a, const btTransform& ta, const btConvexShape* b, const btTransform& tb,
         btPointCollector& out) {
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    btGjkPairDetector gjk(a, b, &simplex, &epa);
    btGjkPairDetector::ClosestPointInput in;
    in.m_transformA = ta;
    in.m_transformB = tb;
    gjk.getClosestPoints(in, out, nullptr);
    return out.m_hasResult;
}

// Walks the mesh triangles near the volume, testing each one.
struct TriangleTest : btTriangleCallback {
    const Volume& volume;
    btTransform local; // the volume in the mesh's frame
    bool wantDepth;
    bool hit = false;
    float depth = 0;
    btVector3 push{0, 1, 0};
    TriangleTest(const Volume& v, const btTransform& l, bool d) : volume(v), local(l), wantDepth(d) {}
    void processTriangle(btVector3* tri, int, int) override {
        // The mesh walk cannot be stopped from here, so once a yes/no test has its answer the
        // remaining triangles return at once.
        if (hit && !wantDepth) return;
        btTriangleShape shape(tri[0], tri[1], tri[2]);
        // Bullet's default margin would thicken the triangle and report hits before the surface is
        // reached.
        shape.setMargin(0);
        btPointCollector out;
        if (!Gjk(volume.Shape(), local, &shape, btTransform::getIdentity(), out)) return;
        if (out.m_distance > kTouch) return;
        hit = true;
        if (wantDepth && -out.m_distance > depth) {
            depth = -out.m_distance;
            push = out.m_normalOnBInWorld;
        }
    }
};

// Works in the mesh's frame so that triangles need no transforming. push and depth are written
// only on a hit with wantDepth, which is why Overlaps can pass them uninitialised.
bool MeshTest(const Volume& v, const ColliderProxy& p, bool wantDepth, btVector3& push, float& depth) {
    if (!p.shape) return false;
    const btTransform& mt = p.object.getWorldTransform();
    btTransform local = mt.inverse() * v.Pose();
    btVector3 mn, mx;
    v.Shape()->getAabb(local, mn, mx);
    TriangleTest test(v, local, wantDepth);
    static_cast<const btConcaveShape*>(p.shape.get())->processAllTriangles(&test, mn, mx);
    if (test.hit && wantDepth) {
        // A direction takes the rotation alone; the mesh's origin must not be added.
        push = mt.getBasis() * test.push;
        depth = test.depth;
    }
    return test.hit;
}

} // namespace

Volume Volume::Round(const btVector3& a, const btVector3& b, float radius) {
    Volume v;
    v.round = true;
    v.a = a;
    v.b = b;
    v.radius = std::max(radius, 0.0f);
    return v;
}

// The result is kept and not rebuilt, so a, b and radius must be final before the first call to
// Shape() or Pose().
void Volume::Make() const {
    btVector3 axis = b - a;
    float length = axis.length();
    // The shape's Y axis along the segment: any basis with that column will do (it is round).
    btMatrix3x3 basis = btMatrix3x3::getIdentity();
    if (length > 1e-6f) {
        btVector3 y = axis / length;
        // The first helper vector shrinks to zero as the segment nears the X axis, so beyond 0.9
        // the other one is used, which vanishes only along Z.
        btVector3 x =
            std::fabs(y.x()) < 0.9f ? btVector3(0, -y.z(), y.y()).cross(y) : btVector3(y.y(), -y.x(), 0).cross(y);
        x.normalize();
        btVector3 z = x.cross(y);
        basis.setValue(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
    }
    // The capsule's height is the distance between its cap centres, so the segment length goes in
    // without the radius; a zero length gives a sphere.
    made_.emplace(std::max(radius, 1e-6f), length);
    madePose_ = btTransform(basis, (a + b) * 0.5f);
}

const btConvexShape* Volume::Shape() const {
    if (shape) return shape;
    if (!made_) Make();
    return &*made_;
}

const btTransform& Volume::Pose() const {
    if (shape) return pose;
    if (!made_) Make();
    return madePose_;
}

// The volume borrows the proxy's shape, so it must not outlive it. Meshes are refused because
// their shape is concave and the cast would be invalid.
bool VolumeOf(const ColliderProxy& p, Volume& v) {
    if (!p.shape || p.kind == ColliderShape::Kind::Mesh) return false;
    v.shape = static_cast<const btConvexShape*>(p.shape.get());
    v.pose = p.object.getWorldTransform();
    v.round = p.round;
    v.radius = p.radius;
    if (p.round) SegmentOf(p, v.a, v.b);
    return true;
}

bool Overlaps(const Volume& v, const ColliderProxy& p) {
    if (!p.shape) return false;
    if (p.kind == ColliderShape::Kind::Mesh) {
        btVector3 push;
        float depth;
        return MeshTest(v, p, false, push, depth);
    }
    if (v.round && p.round) {
        btVector3 a, b, c1, c2;
        SegmentOf(p, a, b);
        // Comparing squares avoids a root: radii 0.3 and 0.5 overlap up to 0.8001 m between the
        // segments.
        float reach = v.radius + p.radius + kTouch;
        return SegmentDistanceSq(v.a, v.b, a, b, c1, c2) <= reach * reach;
    }
    // Any pair that LinedUpWithBox turns down falls through to GJK below.
    if (BoxFrame box; PhysicsWorld::closedForms && LinedUpWithBox(v, p, box))
        return DistanceToBox(box) <= v.radius + box.margin + kTouch;
    btPointCollector out;
    return Gjk(v.Shape(), v.Pose(), static_cast<const btConvexShape*>(p.shape.get()), p.object.getWorldTransform(),
               out) &&
           out.m_distance <= kTouch;
}

bool Penetration(const Volume& v, const ColliderProxy& p, btVector3& push, float& depth) {
    if (!p.shape) return false;
    // MeshTest also reports triangles within kTouch that have no depth, so depth is checked as
    // well. Callers should read push and depth only when the result is true.
    if (p.kind == ColliderShape::Kind::Mesh) return MeshTest(v, p, true, push, depth) && depth > 0;
    if (v.round && p.round) {
        btVector3 a, b, onVolume, onProxy;
        SegmentOf(p, a, b);
        float d2 = SegmentDistanceSq(v.a, v.b, a, b, onVolume, onProxy);
        float reach = v.radius + p.radius;
        if (d2 >= reach * reach) return false;
        float d = std::sqrt(d2);
        // Crossing segments give no direction to divide out, so up is chosen and depth becomes
        // nearly the whole reach. Otherwise, radii of 0.5 each at 0.8 m apart give a depth of 0.2.
        push = d > 1e-6f ? (onVolume - onProxy) / d : btVector3(0, 1, 0);
        depth = reach - d;
        return true;
    }
    btPointCollector out;
    if (!Gjk(v.Shape(), v.Pose(), static_cast<const btConvexShape*>(p.shape.get()), p.object.getWorldTransform(), out))
        return false;
    if (out.m_distance >= 0) return false;
    push = out.m_normalOnBInWorld;
    depth = -out.m_distance;
    return true;
}

} // namespace engine::physics::internal
