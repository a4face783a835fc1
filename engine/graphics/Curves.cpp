// Gradient and animation curve evaluation.
#include "engine/graphics/AnimationCurve.h"
#include "engine/graphics/Gradient.h"

#include <algorithm>
#include <cmath>

namespace engine {

Gradient::Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    SetKeys(std::move(colors), std::move(alphas));
}

void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    colorKeys = std::move(colors);
    alphaKeys = std::move(alphas);
    // Stable sorting keeps keys with equal times in the order given, which decides the colour on
    // each side of a hard step.
    std::stable_sort(colorKeys.begin(), colorKeys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    std::stable_sort(alphaKeys.begin(), alphaKeys.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

// The alpha needs its own key because Evaluate() ignores the alpha of colour keys.
Gradient Gradient::Solid(const Color& c) { return Gradient({{c, 0}}, {{c.a, 0}}); }

namespace {
// Index of the first key with time >= t (keys.size() when none) and the blend factor from the key
// before it. Keys must be sorted.
template <class K> std::pair<size_t, float> Locate(const std::vector<K>& keys, float t) {
    size_t i = 0;
    while (i < keys.size() && keys[i].time < t) ++i;
    // Outside the keys there is no pair to blend, so callers must handle both of these indices
    // before reading keys[i - 1] or keys[i].
    if (i == 0 || i == keys.size()) return {i, 0};
    float span = keys[i].time - keys[i - 1].time;
    // Keys at 0.2 and 0.6 with t = 0.3 give index 1 and factor 0.25.
    return {i, span > 0 ? (t - keys[i - 1].time) / span : 1.0f};
}
} // namespace

Color Gradient::Evaluate(float time) const {
    float t = math::Clamp01(time);
    Color rgb = Color::White();
    if (!colorKeys.empty()) {
        auto [i, f] = Locate(colorKeys, t);
        if (i == 0)
            rgb = colorKeys.front().color;
        else if (i == colorKeys.size())
            rgb = colorKeys.back().color;
        else if (mode == GradientMode::Fixed)
            rgb = colorKeys[i].color;
        else
            rgb = Color::Lerp(colorKeys[i - 1].color, colorKeys[i].color, f);
    }
    float a = 1;
    if (!alphaKeys.empty()) {
        // Alpha is located separately, so alpha keys need not share times with colour keys.
        auto [i, f] = Locate(alphaKeys, t);
        if (i == 0)
            a = alphaKeys.front().alpha;
        else if (i == alphaKeys.size())
            a = alphaKeys.back().alpha;
        else if (mode == GradientMode::Fixed)
            a = alphaKeys[i].alpha;
        else
            a = math::LerpUnclamped(alphaKeys[i - 1].alpha, alphaKeys[i].alpha, f);
    }
    return {rgb.r, rgb.g, rgb.b, a};
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) {
    // Evaluate() scans forward and reads the range from the first and last key, so the keys must
    // stay in time order.
    std::stable_sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Using the slope for both tangents makes the cubic a straight line: from (0, 1) to (2, 5) the
    // slope is 2 and time 1 gives 3. Equal times would divide by zero, so they get slope 0.
    float s = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, s, s}, {t1, v1, s, s}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

int AnimationCurve::AddKey(Keyframe k) {
    // The new key goes after existing keys of the same time. Indices of later keys move up by one.
    auto it = std::upper_bound(keys.begin(), keys.end(), k.time, [](float t, const Keyframe& x) { return t < x.time; });
    // Taken before the insert, which can invalidate the iterator.
    const auto at = it - keys.begin();
    keys.insert(it, k);
    return static_cast<int>(at);
}

namespace {
float Wrap(float t, float start, float end, CurveWrap mode) {
    float len = end - start;
    if (len <= 0) return start;
    switch (mode) {
    case CurveWrap::Clamp: return std::clamp(t, start, end);
    // For a range of 1 to 3 and t = 3.5, Loop gives 1.5 and PingPong gives 2.5.
    case CurveWrap::Loop: return start + math::Repeat(t - start, len);
    case CurveWrap::PingPong: return start + math::PingPong(t - start, len);
    }
    return t;
}
} // namespace

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    if (keys.size() == 1) return keys[0].value;
    const float start = keys.front().time, end = keys.back().time;
    float t = time;
    // Only times strictly outside the range wrap, so a looping curve evaluated exactly at its end
    // yields the last key rather than the first.
    if (t < start)
        t = Wrap(t, start, end, preWrapMode);
    else if (t > end)
        t = Wrap(t, start, end, postWrapMode);
    // Starting at 1 and stopping at the last key guarantees that both neighbours exist.
    size_t i = 1;
    while (i < keys.size() - 1 && keys[i].time < t) ++i;
    const Keyframe& a = keys[i - 1];
    const Keyframe& b = keys[i];
    float dt = b.time - a.time;
    // Two keys at the same time have no span to divide by, so the later one wins.
    if (dt <= 0) return b.value;
    // An infinite tangent marks a step: the earlier value holds until the later key's time. It
    // would also break the arithmetic below.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return t < b.time ? a.value : b.value;
    float s = std::clamp((t - a.time) / dt, 0.0f, 1.0f);
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    // Cubic Hermite blend. Tangents are slopes per unit of time, so they are scaled by dt to match
    // s. At s = 0 only a.value remains, at s = 1 only b.value.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

} // namespace engine
