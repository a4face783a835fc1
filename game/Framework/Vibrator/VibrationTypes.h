#pragma once
// The numeric constants of the Android vibration interface; they reach the Android side as they are.
#include <cstdint>

namespace Pelkor::Vibrator {

enum class VibrationEffect : std::int32_t {
    EFFECT_CLICK = 0,
    EFFECT_DOUBLE_CLICK = 1,
    EFFECT_TICK = 2,
    EFFECT_HEAVY_CLICK = 5
};

enum class VibrationEffectSupport : std::int32_t {
    VIBRATION_EFFECT_SUPPORT_UNKNOWN = 0,
    VIBRATION_EFFECT_SUPPORT_YES = 1,
    VIBRATION_EFFECT_SUPPORT_NO = 2,
};

enum class CompositionPrimitiveId : std::int32_t {
    PRIMITIVE_CLICK = 1,
    PRIMITIVE_QUICK_RISE = 4,
    PRIMITIVE_SLOW_RISE = 5,
    PRIMITIVE_QUICK_FALL = 6,
    PRIMITIVE_TICK = 7,
};

} // namespace Pelkor::Vibrator
