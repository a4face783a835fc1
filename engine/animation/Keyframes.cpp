#include "engine/animation/Keyframes.h"

#include <algorithm>

namespace engine {
namespace {
// Index i of the segment [times[i-1], times[i]] holding `time`, with the blend factor in it.
// Returns 0 (and t = 0) when `time` is at or before the first key, size-1 at or after the last.
size_t Segment(const std::vector<float>& times, float time, float& t) {
    t = 0;
    if (time <= times.front()) return 0;
    if (time >= times.back()) return times.size() - 1;
    size_t i = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
    float a = times[i - 1], b = times[i];
    t = b > a ? (time - a) / (b - a) : 1.0f;
    return i;
}
} // namespace

void FloatKeys::Sample(float time, float* out) const {
    if (times.empty()) return;
    float t;
    size_t i = Segment(times, time, t);
    const float* b = &values[i * static_cast<size_t>(dims)];
    if (t <= 0 || i == 0) {
        std::copy(b, b + dims, out);
        return;
    }
    const float* a = b - dims;
    for (int d = 0; d < dims; ++d) out[d] = a[d] + (b[d] - a[d]) * t;
}

Vec3 FloatKeys::SampleVec3(float time) const {
    Vec3 v(0);
    if (dims == 3) Sample(time, &v.x);
    return v;
}

Quat QuatKeys::Sample(float time) const {
    if (times.empty()) return Quat(1, 0, 0, 0);
    float t;
    size_t i = Segment(times, time, t);
    if (t <= 0 || i == 0) return values[i];
    Quat a = values[i - 1], b = values[i];
    if (glm::dot(a, b) < 0) b = -b;
    return glm::normalize(a * (1.0f - t) + b * t);
}

} // namespace engine
