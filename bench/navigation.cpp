// Navigation: 300 agents updating per frame on a 200 m × 20 m level, the navmesh build of that
// level, and heap allocations per crowd update once warm (expected: zero).
#include "AllocCounter.h"

#include "engine/core/Core.h"
#include "engine/navigation/Navigation.h"
#include "tests/engine/navigation/NavLevel.h"

#include <DetourAlloc.h>
#include <RecastAlloc.h>
#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace engine;

namespace {
// Detour and Recast allocate through their own hooks (malloc), not operator new: count them too.
void* CountedDetourAlloc(size_t size, dtAllocHint) {
    bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void* CountedRecastAlloc(size_t size, rcAllocHint) {
    bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
const bool g_hooks =
    (dtAllocSetCustom(CountedDetourAlloc, std::free), rcAllocSetCustom(CountedRecastAlloc, std::free), true);

constexpr float kLength = 200, kWidth = 20;
constexpr int kCrates = 60;
constexpr float kFrame = 1.0f / 60;

struct Chase {
    NavMeshAgent* agent;
    float lane;    // z of its target
    float heading; // +1 toward the far end, -1 back
};

// The level with `count` agents spread along it, each chasing a point that runs ahead of it.
std::vector<Chase> Populate(int count) {
    World::Get().Reset();
    navtest::CorridorLevel(kLength, kWidth, kCrates);
    navtest::Surface();
    World::Get().Tick(kFrame); // builds the navmesh
    std::vector<Chase> chases;
    for (int i = 0; i < count; ++i) {
        float x = 5 + (i % 60) * 3.0f, z = -8 + (i / 60) * 4.0f;
        auto& agent = navtest::Agent("Agent", {x, 0, z});
        chases.push_back({&agent, z, (i & 1) ? 1.0f : -1.0f});
    }
    return chases;
}

void Steer(std::vector<Chase>& chases) {
    for (auto& c : chases) {
        Vec3 at = c.agent->NextPosition();
        if (at.x > kLength - 8) c.heading = -1;
        if (at.x < 8) c.heading = 1;
        c.agent->SetDestination({at.x + c.heading * 4, 0, c.lane});
    }
}
} // namespace

static void BM_AgentsUpdate(benchmark::State& state) {
    auto chases = Populate(static_cast<int>(state.range(0)));
    for (int i = 0; i < 120; ++i) { // warm: agents placed, paths planned, crowd sized
        Steer(chases);
        World::Get().Tick(kFrame);
    }
    long long allocs = 0, updates = 0;
    for (auto _ : state) {
        Steer(chases);
        long long before = bench::Allocations();
        NavigationWorld::Get().Update(kFrame);
        allocs += bench::Allocations() - before;
        ++updates;
    }
    int placed = 0;
    for (auto& c : chases) placed += c.agent->IsOnNavMesh();
    state.counters["agents"] = placed;
    state.counters["allocs_per_update"] = static_cast<double>(allocs) / static_cast<double>(updates);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    World::Get().Reset();
    NavigationWorld::Get().Reset();
}
BENCHMARK(BM_AgentsUpdate)->Arg(300)->Unit(benchmark::kMicrosecond);

// The whole frame with agents, the game writing each body's position back as it would with
// position updates off: allocations per frame once warm.
static void BM_AgentsFrameWithGameDrivenBodies(benchmark::State& state) {
    auto chases = Populate(static_cast<int>(state.range(0)));
    for (auto& c : chases) c.agent->updatePosition = false;
    auto drive = [&] {
        for (auto& c : chases) {
            Transform& t = c.agent->GetTransform();
            t.SetPosition(t.Position() + c.agent->DesiredVelocity() * kFrame);
            c.agent->SetNextPosition(t.Position());
        }
    };
    for (int i = 0; i < 120; ++i) {
        Steer(chases);
        World::Get().Tick(kFrame);
        drive();
    }
    long long allocs = 0, frames = 0;
    for (auto _ : state) {
        long long before = bench::Allocations();
        Steer(chases);
        World::Get().Tick(kFrame);
        drive();
        allocs += bench::Allocations() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    World::Get().Reset();
    NavigationWorld::Get().Reset();
}
BENCHMARK(BM_AgentsFrameWithGameDrivenBodies)->Arg(300)->Unit(benchmark::kMicrosecond);

static void BM_NavMeshBuild(benchmark::State& state) {
    World::Get().Reset();
    navtest::CorridorLevel(kLength, kWidth, static_cast<int>(state.range(0)));
    NavGeometry geometry;
    NavMeshSurface::Gather(static_cast<const Scene*>(nullptr), geometry);
    int polygons = 0;
    for (auto _ : state) {
        std::string error;
        auto mesh = NavMesh::Build(geometry, NavigationSettings{}, error);
        if (!mesh) {
            state.SkipWithError(error.c_str());
            break;
        }
        polygons = mesh->PolygonCount();
        benchmark::DoNotOptimize(mesh);
    }
    state.counters["polygons"] = polygons;
    state.counters["triangles"] = geometry.TriangleCount();
    World::Get().Reset();
}
BENCHMARK(BM_NavMeshBuild)->Arg(60)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
