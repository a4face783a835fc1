#pragma once
// Starting the game at a chosen level: `posse --scene Level_2` or `posse --level 2`. The game boots
// as always (the boot scene's singletons first) and the game manager then loads the chosen level,
// because the progress it reads says that level. That progress lives in an in-memory copy of the
// saved store: the level flow saves as usual within the run, and the saved file is left as it was.
#include "engine/platform/CommandLine.h"

namespace posse {

/// The host's boot hook. A `scene` that the level list names (its first entry naming it) or a
/// `level` becomes the level to play, and the first scene of the scene list boots; any other scene
/// boots on its own as before. False (logged) when `level` is given and no level list is found, and
/// when the boot scene's level list cannot be played through (empty, or its loop outside it).
bool PrepareLevelLaunch(engine::HostOptions& options);

} // namespace posse
