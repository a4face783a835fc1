#pragma once
// AnimationCurve: a float over time from keys with in and out tangents (cubic Hermite between
// keys; an infinite tangent holds the left key's value up to the next key). Outside the keys the
// wrap modes apply: Clamp holds the end value, Loop repeats, PingPong mirrors.
#include "engine/core/Fields.h"

#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;  ///< slope arriving at the key
    float outTangent = 0; ///< slope leaving the key
    void Fields(FieldVisitor& v) {
        v("time", time);
        v("value", value);
        v("inTangent", inTangent);
        v("outTangent", outTangent);
    }
};

enum class CurveWrap { Clamp, Loop, PingPong };
template <> struct EnumNames<CurveWrap> {
    static constexpr const char* const names[] = {"Clamp", "Loop", "PingPong"};
    static constexpr int count = 3;
};

struct AnimationCurve {
    std::vector<Keyframe> keys;
    CurveWrap preWrapMode = CurveWrap::Clamp;
    CurveWrap postWrapMode = CurveWrap::Clamp;

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> k);
    static AnimationCurve Constant(float t0, float t1, float value);
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    /// Flat tangents at both ends: a smooth S from v0 to v1.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    /// Inserts a key keeping time order; returns its index.
    int AddKey(Keyframe k);
    /// 0 with no keys; the key's value with one.
    float Evaluate(float time) const;
    int Length() const { return static_cast<int>(keys.size()); }

    void Fields(FieldVisitor& v) {
        v("keys", keys);
        v("preWrapMode", preWrapMode);
        v("postWrapMode", postWrapMode);
    }
};

} // namespace engine
