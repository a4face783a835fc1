// Loading a shipped level the way the game does once the boot scene runs: the level scene replaces
// the loaded ones (every object built, its hooks run), then the first frame starts its components
// (the level's navmesh is built from its walkable geometry then). Assets are shared for the whole
// run, so after the first iteration this is what every later load of the level costs. Budget: well
// under 100 ms a level.
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Content.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/SceneManager.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace engine;

namespace {

void BM_LoadLevel(benchmark::State& state) {
    Content::SetRoot(POSSE_CONTENT_DIR);
    ProjectSettings::Load();
    LogCapture quiet; // without the boot scene the crowd finds no level builder to register with
    const std::string scene = "Level_" + std::to_string(state.range(0));
    for (auto _ : state) {
        if (!SceneManager::LoadSceneNow(scene)) state.SkipWithError("the level does not load");
        World::Get().Tick(0);
    }
    World::Get().Reset(); // the level goes before the statics it registered with are destroyed at exit
}
BENCHMARK(BM_LoadLevel)->DenseRange(1, 12)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
