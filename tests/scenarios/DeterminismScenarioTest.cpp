// The same seed and input give the same run: two runs of real content hash to the same state.
#include "ScenarioFixture.h"

#include "engine/core/ResetRegistry.h"
#include "engine/graphics/ParticleSystem.h"

#include <cstring>

namespace {

uint64_t Mix(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull; // FNV-1a
    return h;
}

void HashTree(uint64_t& h, engine::SceneObject& o) {
    h = Mix(h, o.Name().data(), o.Name().size());
    bool active = o.ActiveInHierarchy();
    h = Mix(h, &active, sizeof active);
    const engine::Mat4& m = o.GetTransform().LocalToWorldMatrix();
    h = Mix(h, &m[0][0], sizeof(float) * 16);
    if (auto* ps = o.GetComponent<engine::ParticleSystem>()) {
        int live = static_cast<int>(ps->Particles().size());
        h = Mix(h, &live, sizeof live);
        for (int i = 0; i < live; ++i) {
            engine::Vec3 p = ps->WorldPosition(i);
            h = Mix(h, &p, sizeof p);
        }
    }
    for (engine::Transform* c : o.GetTransform().Children()) HashTree(h, c->Owner());
}

/// Every object's world transform and every live particle of the loaded scenes.
uint64_t WorldHash() {
    uint64_t h = 1469598103934665603ull;
    for (auto& scene : engine::World::Get().Scenes())
        for (engine::SceneObject* root : scene->Roots()) HashTree(h, *root);
    return h;
}

uint64_t RunAndHash(const std::string& scene, const std::string& script, double seconds) {
    engine::ResetRegistry::ResetAll();
    test::TempDir dir;
    scenario::GameRun run(dir.Path(), script, 540, 960, scene);
    EXPECT_TRUE(run.Boot());
    run.RunUntil(seconds);
    uint64_t h = WorldHash();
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
