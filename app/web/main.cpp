// posse in the browser: the game as the desktop plays it, from the packed content, saving to the
// browser's storage. The page's address may ask for the debug controls (`?debug`).
#include "app/posse/LevelLaunch.h"

#include "engine/platform/CommandLine.h"
#include "engine/platform/WebHost.h"

#include <emscripten.h>

int main() {
    engine::HostOptions options;
    options.contentDir = "/content";
    options.dataDir = engine::kWebDataDir;
    options.debug = EM_ASM_INT({ return new URLSearchParams(location.search).has('debug') ? 1 : 0; }) != 0;
    options.prepareBoot = posse::PrepareLevelLaunch;
    return engine::RunWeb(options);
}
