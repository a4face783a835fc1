#pragma once
// The game's level list as the boot scene's game manager names it (its `_levelsData` field), for
// tools that work on levels without running the boot scene: the level launch, the content check,
// the bot. The content root and project settings must be set.
#include "Framework/Core/Levels/LevelsData.h"

#include <memory>
#include <string>

namespace posse {

/// Content path of the level list named by the first scene of the scene list; "" with `error` set.
std::string BootLevelListPath(std::string& error);
/// The loaded level list, or null with `error` set.
std::shared_ptr<Pelkor::Core::Levels::LevelsData> BootLevelList(std::string& error);
/// The level number of the first entry naming `sceneName`, or -1.
int FirstLevelPlaying(const Pelkor::Core::Levels::LevelsData& levels, const std::string& sceneName);

} // namespace posse
