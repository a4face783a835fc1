#pragma once
// Keyframe tracks of a clip, sampled with linear interpolation between keys and held flat before
// the first key and after the last.
#include "engine/core/Math.h"

#include <vector>

namespace engine {

/// Keys of `dims` floats each (1 for alpha, 3 for a position, 4 for a colour).
struct FloatKeys {
    int dims = 0;
    std::vector<float> times;  ///< seconds, non-decreasing
    std::vector<float> values; ///< dims floats per key

    bool Empty() const { return times.empty(); }
    /// Writes `dims` floats at `time` into `out`.
    void Sample(float time, float* out) const;
    Vec3 SampleVec3(float time) const;
};

struct QuatKeys {
    std::vector<float> times; ///< seconds, non-decreasing
    std::vector<Quat> values;

    bool Empty() const { return times.empty(); }
    Quat Sample(float time) const;
};

} // namespace engine
