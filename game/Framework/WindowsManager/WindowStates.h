#pragma once
#include "engine/core/Fields.h"

namespace Pelkor::WindowsManager {

/// Whether a window is open, as the window manager records it.
enum class WindowStates { enabled = 0, disabled = 1 };

} // namespace Pelkor::WindowsManager

template <> struct engine::EnumNames<Pelkor::WindowsManager::WindowStates> {
    static constexpr const char* const names[] = {"enabled", "disabled"};
    static constexpr int count = 2;
};
