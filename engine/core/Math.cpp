/*
 * Provides the rotation, vector and scalar helpers, none of which keeps state between calls. The
 * rotation builders pass directions through Normalized and return the identity when it gives
 * exactly zero. RotateTowards turns an Angle into a Slerp fraction, while PingPong and DeltaAngle
 * are reductions of Repeat. Angles enter and leave in degrees, with radians used only around the
 * glm and std calls.
 */
#include "engine/core/Math.h"

namespace engine {

Color Color::Lerp(const Color& a, const Color& b, float t) {
    t = math::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace math {

Quat AngleAxis(float degrees, const Vec3& axis) {
    Vec3 n = Normalized(axis);
    if (n == Vec3(0)) return Quat(1, 0, 0, 0);
    return glm::angleAxis(degrees * kDeg2Rad, n);
}

// The rightmost factor acts first. ToEuler reads matrix entries that assume this exact order, so
// the two must change together.
Quat Euler(const Vec3& d) { return AngleAxis(d.y, kUp) * AngleAxis(d.x, kRight) * AngleAxis(d.z, kForward); }

static float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // fmod keeps the sign, so -90 becomes 270 above. Anything within 1e-4 of a full turn reads as
    // 0, so noise such as -0.00001 does not show up as almost 360.
    if (r >= 360.0f - 1e-4f) r = 0.0f;
    return r;
}

Vec3 ToEuler(const Quat& qIn) {
    // Inverse of q = Ry * Rx * Rz.
    Quat q = glm::normalize(qIn);
    glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]
    float sx = -m[2][1];
    // Rounding can push the entry slightly past 1, where asin returns NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Near x = 90 or 270 degrees the Y and Z turns share an axis and the four entries read below
    // approach zero, so atan2 would return noise. The limit is reached about 0.26 degrees from the
    // pole.
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put everything into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 f = Normalized(forward);
    if (f == Vec3(0)) return Quat(1, 0, 0, 0);
    Vec3 r = glm::cross(up, f);
    // A zero `up` also lands here. With forward and up both +Y, the two crosses give +Z and then
    // +X, so right stays +X and the resulting up is -Z.
    if (SqrMagnitude(r) < 1e-12f) {
        // Forward parallel to up: pick any perpendicular right.
        r = glm::cross(std::abs(f.x) < 0.9f ? kRight : kForward, f);
        r = glm::cross(f, r);
    }
    r = glm::normalize(r);
    // Up is rebuilt from f and r, since the given `up` may lean; quat_cast needs perpendicular
    // unit columns.
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
    Vec3 a = Normalized(from), b = Normalized(to);
    if (a == Vec3(0) || b == Vec3(0)) return Quat(1, 0, 0, 0);
    float d = glm::dot(a, b);
    if (d > 0.999999f) return Quat(1, 0, 0, 0);
    // Opposite vectors have a cross product near zero, so a half turn about any perpendicular is
    // used. kUp steps in when `a` lies along X.
    if (d < -0.999999f) {
        Vec3 axis = glm::cross(kRight, a);
        if (SqrMagnitude(axis) < 1e-6f) axis = glm::cross(kUp, a);
        return glm::angleAxis(kPi, glm::normalize(axis));
    }
    Vec3 axis = glm::cross(a, b);
    // With w = 1 + cos and an axis of length sin, normalizing yields the half-angle quaternion
    // without trigonometry. At 90 degrees, w = 1 and the axis length is 1, so w becomes 0.707, the
    // cosine of 45.
    return glm::normalize(Quat(1.0f + d, axis.x, axis.y, axis.z));
}

float Angle(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, hence the abs; the result stays within 0 to 180 degrees.
    float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return 2.0f * std::acos(d) * kRad2Deg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float angle = Angle(from, to);
    // Also avoids dividing by zero below. For rotations 90 degrees apart and a limit of 30, the
    // fraction is 1/3.
    if (angle < 1e-4f) return to;
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

float Angle(const Vec3& a, const Vec3& b) {
    float denom = std::sqrt(SqrMagnitude(a) * SqrMagnitude(b));
    if (denom < 1e-15f) return 0.0f;
    return std::acos(std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
    float a = Angle(from, to);
    float s = glm::dot(axis, glm::cross(from, to));
    // Only the sign of the dot product matters, so `axis` need not be unit length.
    return s < 0 ? -a : a;
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, Clamp01(t)); }

Vec3 Normalized(const Vec3& v) {
    float l = glm::length(v);
    return l > 1e-5f ? v / l : Vec3(0);
}
Vec2 Normalized(const Vec2& v) {
    float l = glm::length(v);
    return l > 1e-5f ? v / l : Vec2(0);
}
Vec3 ClampMagnitude(const Vec3& v, float maxLength) {
    float sq = SqrMagnitude(v);
    return sq > maxLength * maxLength ? v * (maxLength / std::sqrt(sq)) : v;
}
Vec2 ClampMagnitude(const Vec2& v, float maxLength) {
    float sq = SqrMagnitude(v);
    return sq > maxLength * maxLength ? v * (maxLength / std::sqrt(sq)) : v;
}
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    Vec3 d = target - current;
    float l = glm::length(d);
    if (l <= maxDelta || l < 1e-9f) return target;
    return current + d / l * maxDelta;
}
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal) {
    float sq = SqrMagnitude(normal);
    if (sq < 1e-15f) return v;
    // Dividing by the squared length lets `normal` have any length above the cutoff.
    return v - normal * (glm::dot(v, normal) / sq);
}
float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    // Rational approximation of exp(-x), which keeps the step stable when dt is large compared
    // with smoothTime.
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True when the step went past the target, or when it started there without rising above it.
    // The value snaps to the target and the velocity becomes zero.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0.0f;
    }
    return out;
}
float Repeat(float t, float length) {
    if (length <= 0) return 0;
    // floor makes negatives wrap upward: -90 with length 360 gives 270. The clamp absorbs
    // rounding, which can leave a result equal to `length`.
    return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}
float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    // For length 3 and t = 4, Repeat keeps 4 and the result is 3 - 1 = 2.
    return length - std::abs(t - length);
}
float DeltaAngle(float current, float target) {
    // From 350 to 10 the difference of -340 wraps to 20; from 10 to 350 it is 340, then -20.
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

} // namespace math
} // namespace engine
