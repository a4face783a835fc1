#pragma once
// The browser host: the same engine and game in a canvas, frames on the browser's animation frames.
#include "engine/platform/CommandLine.h"

namespace engine {

/// Where the page mounts the browser's persistent storage; the device store lives there.
inline constexpr const char* kWebDataDir = "/data";

/// Boots the game in the page's canvas and hands the main loop to the browser. Returns only when
/// the game cannot start (the exit code), as the browser owns the loop from then on.
int RunWeb(const HostOptions& options);

} // namespace engine
