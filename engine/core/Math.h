#pragma once
// Math types and helpers. Y up, +Z forward, +X right (left-handed); angles in degrees at every
// interface. Euler angles apply Z, then X, then Y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// A colour as four floats (red, green, blue, alpha), nominally in [0, 1].
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    friend constexpr bool operator==(const Color&, const Color&) = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static Color Lerp(const Color& a, const Color& b, float t);
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    Vec4 ToVec4() const { return {r, g, b, a}; }
};

namespace math {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;
constexpr float kEpsilon = 1e-6f;

inline const Vec3 kForward{0, 0, 1};
inline const Vec3 kUp{0, 1, 0};
inline const Vec3 kRight{1, 0, 0};

/// Rotation by `degrees` about `axis` (positive turns +Z toward +X about +Y).
Quat AngleAxis(float degrees, const Vec3& axis);
/// Rotation from Euler angles in degrees, applied Z, then X, then Y.
Quat Euler(const Vec3& degrees);
/// Euler angles in degrees of a rotation, each in [0, 360).
Vec3 ToEuler(const Quat& q);
/// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
/// A zero forward gives the identity.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
/// The smallest rotation turning `from` onto `to`; identity if either is zero.
Quat FromToRotation(const Vec3& from, const Vec3& to);
/// Rotates from `from` toward `to` by at most `maxDegrees`.
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
/// Angle in degrees between two rotations.
float Angle(const Quat& a, const Quat& b);
/// Unsigned angle in degrees between two vectors (0 when either is zero).
float Angle(const Vec3& a, const Vec3& b);
/// Signed angle in degrees from `from` to `to` about `axis`.
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);
Quat Slerp(const Quat& a, const Quat& b, float t);

/// Unit vector of `v`, or zero when `v` is (nearly) zero.
Vec3 Normalized(const Vec3& v);
Vec2 Normalized(const Vec2& v);
Vec3 ClampMagnitude(const Vec3& v, float maxLength);
Vec2 ClampMagnitude(const Vec2& v, float maxLength);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal);
inline float SqrMagnitude(const Vec3& v) { return glm::dot(v, v); }
inline float SqrMagnitude(const Vec2& v) { return glm::dot(v, v); }

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }
float MoveTowards(float current, float target, float maxDelta);
/// Critically damped smoothing toward `target` (velocity kept by the caller).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);
float Repeat(float t, float length);
float PingPong(float t, float length);
float DeltaAngle(float current, float target);

} // namespace math
} // namespace engine
