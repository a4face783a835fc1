#pragma once
// Loading the scene a run starts in: the content folder, the project settings, then the scene named
// on the command line or the first of the scene list. The options' boot hook runs in between.
#include "engine/platform/CommandLine.h"

namespace engine {

/// False, with one clear error logged, when the content or the scene cannot be loaded.
bool LoadBootScene(HostOptions& options);

} // namespace engine
