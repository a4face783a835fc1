#pragma once
// VFXtypes: the kinds of pooled effect. The names are the ones scene files and log lines use.
#include "engine/core/Fields.h"

#include <cstdint>

namespace Pelkor::Visual {

class VFXtypes {
public:
    enum class VFXTypes : int32_t { hair = 0, spray = 1, plusOne = 2, coinShower = 3, flyingCoins = 4 };
};

} // namespace Pelkor::Visual

template <> struct engine::EnumNames<Pelkor::Visual::VFXtypes::VFXTypes> {
    static constexpr const char* const names[] = {"hair", "spray", "plusOne", "coinShower", "flyingCoins"};
    static constexpr int count = 5;
};
