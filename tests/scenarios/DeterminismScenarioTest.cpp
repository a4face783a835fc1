// The same seed and input give the same run: two runs of real content hash to the same state.
#include "../support/WorldHash.h"
#include "ScenarioFixture.h"

#include "engine/core/ResetRegistry.h"

namespace {

uint64_t RunAndHash(const std::string& scene, const std::string& script, double seconds) {
    engine::ResetRegistry::ResetAll();
    test::TempDir dir;
    scenario::GameRun run(dir.Path(), script, 540, 960, scene);
    EXPECT_TRUE(run.Boot());
    run.RunUntil(seconds);
    uint64_t h = test::WorldHash();
    run.Shutdown();
    return h;
}

} // namespace

TEST(Determinism, AnAnimatedSceneRunTwiceEndsInTheSameState) {
    uint64_t first = RunAndHash("Showcase", {}, 3.0);
    uint64_t second = RunAndHash("Showcase", {}, 3.0);
    EXPECT_EQ(first, second);
    // The state does move: a shorter run ends elsewhere.
    EXPECT_NE(RunAndHash("Showcase", {}, 2.0), first);
}

TEST(Determinism, TheGameFlowWithTheSameTapsEndsInTheSameState) {
    using scenario::Spot;
    std::string script =
        scenario::Tap(0.5, Spot::openX, Spot::openY) + scenario::Tap(1.5, Spot::debugWinX, Spot::debugWinY);
    uint64_t first = RunAndHash("", script, 4.0);
    EXPECT_EQ(RunAndHash("", script, 4.0), first);
}
