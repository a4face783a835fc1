#pragma once
#include "engine/core/Fields.h"

namespace Pelkor::WindowsManager {

/// The identifiers the window manager finds windows by.
enum class Windows { Menu = 0, Gameplay = 1, Result = 2 };

} // namespace Pelkor::WindowsManager

template <> struct engine::EnumNames<Pelkor::WindowsManager::Windows> {
    static constexpr const char* const names[] = {"Menu", "Gameplay", "Result"};
    static constexpr int count = 3;
};
