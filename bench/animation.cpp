// 300 animated characters, each with three layers (locomotion blend tree, left and right hand
// attacks with Shoot events; foot events while walking), per fixed step (wall time), with 1, 2 and
// 4 job workers evaluating the poses; and heap allocations per step once warm (expected: zero).
#include "AllocCounter.h"

#include "../tests/fixtures/animation/Humanoid.h"
#include "engine/animation/Animation.h"
#include "engine/core/Core.h"
#include "engine/core/Jobs.h"
#include "engine/scene/Content.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

/// Walks and fires alternate hands, as a crowd member does.
struct Gunman : Component {
    int vertical = Animator::StringToHash("Vertical");
    int horizontal = Animator::StringToHash("Horizontal");
    int movement = Animator::StringToHash("Movement");
    int left[3], right[3];
    int step = 0, phase = 0, counter = 0;
    bool rightHand = true;
    long long events = 0;
    Animator* animator = nullptr;

    void OnCreate() override {
        animator = GetComponent<Animator>();
        for (int i = 0; i < 3; ++i) {
            std::string s = "Attack" + std::to_string(i) + "@Character";
            left[i] = Animator::StringToHash("LeftHand." + s);
            right[i] = Animator::StringToHash("RightHand." + s);
        }
    }
    void Events(EventMethods& e) override {
        e("Shoot", &Gunman::Count);
        e("FootL", &Gunman::Count);
        e("FootR", &Gunman::Count);
    }
    void Count() { ++events; }
    void OnFixedStep() override {
        float dt = Time::DeltaTime();
        float turn = std::sin(0.01f * static_cast<float>(step + phase));
        animator->SetFloat(vertical, std::cos(turn), 0.1f, dt);
        animator->SetFloat(horizontal, std::sin(turn), 0.1f, dt);
        animator->SetFloat(movement, 1, 0.1f, dt);
        if ((step++ + phase) % 15 == 0) {
            animator->SetLayerWeight(1, rightHand ? 0 : 1);
            animator->SetLayerWeight(2, rightHand ? 1 : 0);
            animator->CrossFade((rightHand ? right : left)[counter], 0.1f);
            if (!rightHand) counter = (counter + 1) % 3;
            rightHand = !rightHand;
        }
    }
};

std::vector<Gunman*> Populate(int count) {
    World::Get().Reset();
    Content::SetRoot(POSSE_FIXTURES_DIR);
    std::vector<Gunman*> out;
    for (int i = 0; i < count; ++i) {
        Animator& a = fixtures::MakeHumanoid("animation/Character.controller.json");
        a.GetTransform().SetPosition({static_cast<float>(i % 20), 0, static_cast<float>(i / 20)});
        auto& g = a.Owner().AddComponent<Gunman>();
        g.phase = i * 7;
        out.push_back(&g);
    }
    // Warm: every state, fade and event has been through once and every buffer has its size.
    for (int i = 0; i < 300; ++i) World::Get().Tick(0.02);
    return out;
}

} // namespace

static void BM_AnimatorsPerFixedStep(benchmark::State& state) {
    Jobs::SetWorkerCount(static_cast<int>(state.range(1)));
    auto gunmen = Populate(static_cast<int>(state.range(0)));
    long long allocs = 0, steps = 0, eventsBefore = 0;
    for (Gunman* g : gunmen) eventsBefore += g->events;
    for (auto _ : state) {
        long long before = bench::Allocations();
        World::Get().Tick(0.02); // one fixed step
        allocs += bench::Allocations() - before;
        ++steps;
    }
    long long events = -eventsBefore;
    for (Gunman* g : gunmen) events += g->events;
    state.counters["allocs_per_step"] = static_cast<double>(allocs) / static_cast<double>(steps);
    state.counters["events_per_step"] = static_cast<double>(events) / static_cast<double>(steps);
    state.counters["animators"] = static_cast<double>(state.range(0));
    state.counters["workers"] = Jobs::WorkerCount();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    World::Get().Reset();
    Jobs::SetWorkerCount(0);
}
BENCHMARK(BM_AnimatorsPerFixedStep)
    ->ArgsProduct({{300}, {1, 2, 4}})
    ->ArgNames({"animators", "workers"})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
