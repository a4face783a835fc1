// The core frame loop: 10,000 components through every phase, handle dereference cost, heap
// allocations per frame once warm (expected: zero), and unloading a scene of many roots (linear).
#include "AllocCounter.h"

#include "engine/core/Core.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {
struct Spinner : Component {
    float angle = 0;
    Ref<Transform> target;
    void OnFixedStep() override { angle += Time::DeltaTime(); }
    void OnFrame() override {
        if (target) angle += target->LocalPosition().x;
    }
    void OnLateFrame() override { angle *= 0.5f; }
};

void Populate(int count) {
    World::Get().Reset();
    auto& root = SceneObject::Create("Root");
    for (int i = 0; i < count; ++i) {
        auto& o = SceneObject::Create("S");
        o.GetTransform().SetParent(&root.GetTransform());
        o.AddComponent<Spinner>().target = &o.GetTransform();
    }
    for (int i = 0; i < 3; ++i) World::Get().Tick(0.02); // warm: starts done, vectors sized
}
} // namespace

static void BM_FrameLoop(benchmark::State& state) {
    Populate(static_cast<int>(state.range(0)));
    long long allocs = 0, frames = 0;
    for (auto _ : state) {
        long long before = bench::Allocations();
        World::Get().Tick(0.02); // one fixed step and a frame
        allocs += bench::Allocations() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
    state.counters["components"] = static_cast<double>(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    World::Get().Reset();
}
BENCHMARK(BM_FrameLoop)->Arg(10000)->Unit(benchmark::kMicrosecond);

static void BM_HandleDereference(benchmark::State& state) {
    World::Get().Reset();
    std::vector<Ref<Transform>> refs;
    for (int i = 0; i < 1024; ++i) refs.emplace_back(&SceneObject::Create("H").GetTransform());
    size_t i = 0;
    for (auto _ : state) {
        Transform* t = refs[i++ & 1023].Get();
        benchmark::DoNotOptimize(t);
    }
    World::Get().Reset();
}
BENCHMARK(BM_HandleDereference);

// Unloading a scene of N root objects, each with one component: linear in N (it once erased each
// destroyed root from the root list on its own, 9.7 s for 160,000 roots).
static void BM_UnloadSceneOfRoots(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        World::Get().Reset();
        Scene& scene = World::Get().CreateScene("Many");
        for (int64_t i = 0; i < state.range(0); ++i) {
            auto& o = SceneObject::CreateDormant("R");
            o.AddComponent<Spinner>();
            World::Get().Activate(o, &scene);
        }
        state.ResumeTiming();
        World::Get().UnloadScene(scene);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_UnloadSceneOfRoots)->RangeMultiplier(4)->Range(2500, 160000)->Complexity()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
