// The crowd walking with input: N members from the shipped templates on a navmesh ground, steered
// in a wide circle (root motion, steering agents, look-at, catch-up, recruiting volumes), per fixed
// step and per rendered frame (offscreen, where EGL is present); heap allocations per step once
// warm (expected: zero).
#include "AllocCounter.h"

#include "../tests/fixtures/crowd/CrowdScene.h"
#include "engine/graphics/Offscreen.h"
#include "engine/scene/Content.h"
#include "engine/services/VirtualAxes.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace engine;

namespace {

struct Steering {
    std::shared_ptr<VirtualAxis> h = std::make_shared<VirtualAxis>("Horizontal");
    std::shared_ptr<VirtualAxis> v = std::make_shared<VirtualAxis>("Vertical");
    double t = 0;
    Steering() {
        VirtualAxes::Register(h);
        VirtualAxes::Register(v);
    }
    ~Steering() {
        VirtualAxes::Unregister("Horizontal");
        VirtualAxes::Unregister("Vertical");
    }
    /// A slow turn: the crowd circles instead of running off the ground.
    void Step(double dt) {
        t += dt;
        h->Update(static_cast<float>(std::sin(0.25 * t)));
        v->Update(static_cast<float>(std::cos(0.25 * t)));
    }
};

void Populate(int members) {
    World::Get().Reset();
    Content::SetRoot(POSSE_CONTENT_DIR);
    static std::unique_ptr<fixtures::CrowdScene> scene;
    scene = std::make_unique<fixtures::CrowdScene>(120.0f, true);
    scene->MakeCrowd(members);
}

void Run(benchmark::State& state, bool render) {
    Populate(static_cast<int>(state.range(0)));
    HeadlessRenderer* offscreen = render ? HeadlessRenderer::Attach(540, 960) : nullptr;
    if (render && !offscreen) {
        state.SkipWithError("no EGL here");
        return;
    }
    Steering steering;
    const double dt = Time::FixedDeltaTime();
    for (int i = 0; i < 300; ++i) { // warm: every state and buffer has been through once
        steering.Step(dt);
        World::Get().Tick(dt);
    }
    long long allocs = 0, steps = 0;
    for (auto _ : state) {
        steering.Step(dt);
        long long before = bench::Allocations();
        World::Get().Tick(dt); // one fixed step (and, rendering, one frame)
        allocs += bench::Allocations() - before;
        ++steps;
    }
    state.counters["allocs_per_step"] = static_cast<double>(allocs) / static_cast<double>(steps);
    state.counters["members"] = static_cast<double>(state.range(0));
    if (offscreen) Graphics::Attach(nullptr);
    World::Get().Reset();
}

} // namespace

static void BM_CrowdFixedStep(benchmark::State& state) { Run(state, false); }
static void BM_CrowdRenderedFrame(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_CrowdFixedStep)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrowdRenderedFrame)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
