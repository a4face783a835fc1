// The crowd workload W(N) (tests/fixtures/physics/CrowdWorkload.h) for N = 100, 200, 400, 800:
// microseconds (thread CPU time) and heap allocations (operator new and Bullet's allocator) per
// fixed step after 50 warm-up steps. Every run starts from a freshly built scene, so repetitions
// are comparable.
// After the runs one line per N, for scripts:
//   W(N) n=400 runs=29 us_per_step_median=... min=... max=... allocs_per_step=... hits=... digest=...
// and the growth from N = 100 to N = 400. Pin it to one core: taskset -c 2 bench_physics_crowd
//   --benchmark_repetitions=29
#include "AllocCounter.h"

#include "engine/physics/internal/PhysicsWorld.h"
#include "tests/fixtures/physics/CrowdWorkload.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <vector>

namespace {

constexpr int kWarmSteps = 50;
constexpr int kMeasuredSteps = 200; // 4 s of play: the crowd walks 12 m and meets the enemies

struct Runs {
    std::vector<double> microsPerStep;
    double allocsPerStep = 0;
    long long hits = 0;
    uint64_t digest = 0;
};
std::map<int, Runs> g_runs;

long long AllAllocations() {
    return bench::Allocations() + engine::physics::internal::PhysicsWorld::BulletAllocations();
}

// CPU time of this thread: on a shared machine wall time also counts the other programs' turns.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void BM_CrowdWorkload(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    fixtures::CrowdWorkload w(n);
    for (int i = 0; i < kWarmSteps; ++i) w.Step();
    long long allocs = 0, steps = 0;
    double seconds = 0;
    for (auto _ : state) {
        long long before = AllAllocations();
        double t0 = ThreadSeconds();
        w.Step();
        seconds += ThreadSeconds() - t0;
        allocs += AllAllocations() - before;
        ++steps;
    }
    double allocsPerStep = static_cast<double>(allocs) / static_cast<double>(steps);
    state.counters["allocs_per_step"] = allocsPerStep;
    state.counters["hits"] = static_cast<double>(w.hits);
    Runs& r = g_runs[n];
    r.microsPerStep.push_back(seconds * 1e6 / static_cast<double>(steps));
    r.allocsPerStep = std::max(r.allocsPerStep, allocsPerStep);
    r.hits = w.hits;
    r.digest = w.Digest();
}
BENCHMARK(BM_CrowdWorkload)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Arg(800)
    ->Iterations(kMeasuredSteps)
    ->Unit(benchmark::kMicrosecond);

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

void PrintSummary() {
    for (auto& [n, r] : g_runs) {
        auto [lo, hi] = std::minmax_element(r.microsPerStep.begin(), r.microsPerStep.end());
        std::printf(
            "W(N) n=%d runs=%zu us_per_step_median=%.1f min=%.1f max=%.1f allocs_per_step=%.4f hits=%lld "
            "digest=%016llx\n",
            n, r.microsPerStep.size(), Median(r.microsPerStep), *lo, *hi, r.allocsPerStep, r.hits,
            static_cast<unsigned long long>(r.digest));
    }
    if (g_runs.count(100) && g_runs.count(400))
        std::printf("W(N) growth_100_to_400=%.2f\n",
                    Median(g_runs[400].microsPerStep) / Median(g_runs[100].microsPerStep));
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintSummary();
    return 0;
}
