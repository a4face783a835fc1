#pragma once
// The one seedable random generator of the simulation (xoshiro128**). Same seed, same sequence.
#include <cstdint>

namespace engine {

class Random {
public:
    static void InitState(uint64_t seed);
    /// Integer in [min, max); returns min when max <= min.
    static int Range(int min, int max);
    /// Float in [min, max] (inclusive both ends).
    static float Range(float min, float max);
    /// Float in [0, 1].
    static float Value();
    static uint32_t NextUInt();
};

} // namespace engine
