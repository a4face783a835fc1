// The crowd in a fight: N members from the shipped templates walking forward on a navmesh ground
// into a field of enemies (the shipped melee and ranged templates, every fourth ranged) with
// their real components, animators, agents and weapons; the crowd aims and shoots by itself.
// Microseconds (thread CPU time) and heap allocations per fixed step once warm. The bullets are
// the ones the crowd's weapons fire on their own (the target workload has 2,000 in flight).
#include "AllocCounter.h"

#include "../tests/fixtures/crowd/CrowdScene.h"
#include "Runtime/CharacterSystem/Enemy.h"
#include "engine/scene/Content.h"
#include "engine/services/VirtualAxes.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

using namespace engine;

namespace {

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

SceneObject& Place(const char* templateFile, Vec3 position, float yaw) {
    SceneObject& o = CopyDormant(*Templates::Load(templateFile));
    o.GetTransform().SetPosition(position);
    o.GetTransform().SetEulerAngles({0, yaw, 0});
    World::Get().Activate(o);
    return o;
}

void BM_CombatFixedStep(benchmark::State& state) {
    const int members = static_cast<int>(state.range(0)), enemies = static_cast<int>(state.range(1));
    World::Get().Reset();
    Content::SetRoot(POSSE_CONTENT_DIR);
    auto scene = std::make_unique<fixtures::CrowdScene>(300.0f, true);
    scene->MakeCrowd(members);
    Random::InitState(5);
    for (int i = 0; i < enemies; ++i)
        Place(i % 4 == 3 ? "templates/EnemyRanged.json" : "templates/EnemyMelee.json",
              {Random::Range(-20.0f, 20.0f), 0, Random::Range(12.0f, 90.0f)}, 180);
    auto forward = std::make_shared<VirtualAxis>("Vertical");
    VirtualAxes::Register(forward);
    forward->Update(1);  // walk ahead, into the enemies
    const double dt = Time::FixedDeltaTime();
    for (int i = 0; i < 150; ++i) World::Get().Tick(dt);  // warm, and into the fight
    long long allocs = 0, steps = 0;
    double seconds = 0;
    for (auto _ : state) {
        long long before = bench::Allocations();
        double t0 = ThreadSeconds();
        World::Get().Tick(dt);  // one fixed step (no renderer attached)
        seconds += ThreadSeconds() - t0;
        allocs += bench::Allocations() - before;
        ++steps;
    }
    state.counters["us_per_step_cpu"] = seconds * 1e6 / static_cast<double>(steps);
    state.counters["allocs_per_step"] = static_cast<double>(allocs) / static_cast<double>(steps);
    VirtualAxes::Unregister("Vertical");
    scene.reset();
    World::Get().Reset();
}
BENCHMARK(BM_CombatFixedStep)->Args({100, 40})->Args({500, 200})->Iterations(200)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
