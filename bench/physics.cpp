// Physics per fixed step: buffered sphere queries among 500 colliders, capsule overlaps as bullets
// use them, controllers moving, a full step with bodies and triggers; heap allocations per step
// (operator new and Bullet's own allocator; expected: zero once warm).
#include "AllocCounter.h"

#include "engine/core/Core.h"
#include "engine/physics/Physics.h"
#include "engine/physics/internal/PhysicsWorld.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>

using namespace engine;

namespace {
constexpr int kEnemyLayer = 8;

long long AllAllocations() { return bench::Allocations() + physics::internal::PhysicsWorld::BulletAllocations(); }
long long BulletAllocations() { return physics::internal::PhysicsWorld::BulletAllocations(); }

// A 200 m × 20 m strip: a floor, and `count` enemies (capsule controllers) and props spread over it.
void Level(int count) {
    World::Get().Reset();
    auto& floor = SceneObject::Create("Floor");
    floor.GetTransform().SetPosition({0, -0.5f, 100});
    floor.AddComponent<BoxCollider>().SetSize({20, 1, 200});
    Random::InitState(7);
    for (int i = 0; i < count; ++i) {
        auto& o = SceneObject::Create("E");
        o.SetLayer(i % 2 ? kEnemyLayer : 0);
        o.GetTransform().SetPosition({Random::Range(-9.0f, 9.0f), 0, Random::Range(0.0f, 200.0f)});
        if (i % 5 == 0)
            o.AddComponent<BoxCollider>().SetCenter({0, 0.5f, 0});
        else
            o.AddComponent<CharacterController>().SetCenter({0, 1, 0});
    }
    for (int i = 0; i < 3; ++i) World::Get().Tick(0.02);
}

void Report(benchmark::State& state, long long allocs, long long steps, int items) {
    state.counters["allocs_per_step"] = static_cast<double>(allocs) / static_cast<double>(steps);
    state.SetItemsProcessed(state.iterations() * items);
}
} // namespace

static void BM_SphereQueriesPerStep(benchmark::State& state) {
    Level(500);
    std::array<Collider*, 16> buffer{};
    LayerMask mask{1u << kEnemyLayer};
    long long allocs = 0, steps = 0, found = 0;
    for (auto _ : state) {
        long long before = AllAllocations();
        for (int i = 0; i < 1000; ++i) {
            Vec3 at{static_cast<float>(i % 19) - 9, 1, static_cast<float>(i % 200)};
            found += Physics::OverlapSphereNonAlloc(at, 4, buffer, mask);
        }
        allocs += AllAllocations() - before;
        ++steps;
    }
    benchmark::DoNotOptimize(found);
    Report(state, allocs, steps, 1000);
    World::Get().Reset();
}
BENCHMARK(BM_SphereQueriesPerStep)->Unit(benchmark::kMicrosecond);

// Bullets: each sweeps a capsule over its path, then moves (so every query sees a changed world).
static void BM_BulletCapsulesPerStep(benchmark::State& state) {
    Level(500);
    std::vector<Transform*> bullets;
    for (int i = 0; i < 2000; ++i) {
        auto& b = SceneObject::Create("Bullet");
        b.GetTransform().SetPosition({static_cast<float>(i % 19) - 9, 1, static_cast<float>(i % 200)});
        bullets.push_back(&b.GetTransform());
    }
    std::array<Collider*, 4> buffer{};
    LayerMask mask{1u << kEnemyLayer};
    long long allocs = 0, steps = 0, found = 0;
    for (auto _ : state) {
        long long before = AllAllocations();
        for (Transform* t : bullets) {
            Vec3 p = t->Position(), next = p + Vec3(0, 0, 0.6f);
            found += Physics::OverlapCapsuleNonAlloc(p, next, 0.1f, buffer, mask);
            t->SetPosition(next.z > 200 ? Vec3(next.x, 1, 0) : next);
        }
        allocs += AllAllocations() - before;
        ++steps;
    }
    benchmark::DoNotOptimize(found);
    Report(state, allocs, steps, 2000);
    World::Get().Reset();
}
BENCHMARK(BM_BulletCapsulesPerStep)->Unit(benchmark::kMicrosecond);

static void BM_ControllersMovingPerStep(benchmark::State& state) {
    Level(0);
    std::vector<CharacterController*> walkers;
    for (int i = 0; i < 300; ++i) {
        auto& o = SceneObject::Create("W");
        o.GetTransform().SetPosition({static_cast<float>(i % 15) - 7, 0, static_cast<float>(i / 15) * 2});
        auto& cc = o.AddComponent<CharacterController>();
        cc.SetCenter({0, 1, 0});
        cc.SetRadius(0.4f);
        walkers.push_back(&cc);
    }
    Time::State().deltaTime = 0.02f;
    for (int i = 0; i < 3; ++i) // warm: shapes built, scratch sized
        for (auto* cc : walkers) cc->Move(Physics::Gravity() * 0.02f);
    long long allocs = 0, steps = 0, bulletAllocs = 0;
    float dir = 1;
    for (auto _ : state) {
        long long before = AllAllocations();
        dir = -dir;
        long long b0 = BulletAllocations();
        for (auto* cc : walkers) cc->Move(Vec3(0.05f * dir, 0, 0.05f) + Physics::Gravity() * 0.02f);
        allocs += AllAllocations() - before;
        bulletAllocs += BulletAllocations() - b0;
        ++steps;
    }
    Report(state, allocs, steps, 300);
    state.counters["bullet_allocs_per_step"] = static_cast<double>(bulletAllocs) / static_cast<double>(steps);
    World::Get().Reset();
}
BENCHMARK(BM_ControllersMovingPerStep)->Unit(benchmark::kMicrosecond);

namespace {
// A zone's script: counts what it hears, so the pairs can be checked against other ways of finding them.
struct ZoneCounter : Component {
    static inline long long stays = 0;
    static inline uint64_t digest = 0; // of every event in order: the same pairs, the same order
    uint64_t self = 0;
    void OnStart() override { self = Owner().GetComponent<Collider>()->CreationOrder(); }
    void Note(uint64_t kind, const Collider& other) {
        digest = (digest ^ (kind << 60 ^ self << 24 ^ other.CreationOrder())) * 0x100000001B3ull;
    }
    void OnTriggerEnter(Collider& other) override { Note(1, other); }
    void OnTriggerStay(Collider& other) override {
        ++stays;
        Note(2, other);
    }
    void OnTriggerExit(Collider& other) override { Note(3, other); }
};
bool g_digestShown = false;
} // namespace

// A whole frame with one fixed step: 200 falling bodies on the floor, 50 trigger zones, sync.
// bullet_step_us is the time inside Bullet's own step (the dynamics); engine_share_us the rest.
static void BM_StepWithBodiesAndTriggers(benchmark::State& state) {
    Level(300);
    for (int i = 0; i < 200; ++i) {
        auto& o = SceneObject::Create("Crate");
        o.GetTransform().SetPosition({static_cast<float>(i % 10) - 5, 1 + static_cast<float>(i / 10), 50});
        o.AddComponent<BoxCollider>().SetSize({0.8f, 0.8f, 0.8f});
        o.AddComponent<Rigidbody>();
    }
    for (int i = 0; i < 50; ++i) {
        auto& z = SceneObject::Create("Zone");
        z.GetTransform().SetPosition({0, 1, static_cast<float>(i) * 4});
        auto& s = z.AddComponent<SphereCollider>();
        s.SetRadius(3);
        s.SetTrigger(true);
        z.AddComponent<ZoneCounter>();
    }
    ZoneCounter::digest = 0;
    for (int i = 0; i < 300; ++i) World::Get().Tick(0.02); // settle, so the pair caches are warm
    uint64_t settledDigest = ZoneCounter::digest;
    long long allocs = 0, steps = 0;
    ZoneCounter::stays = 0;
    double bullet = 0, total = 0;
    for (auto _ : state) {
        long long before = AllAllocations();
        double bullet0 = physics::internal::PhysicsWorld::BulletStepSeconds();
        auto t0 = std::chrono::steady_clock::now();
        World::Get().Tick(0.02);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        bullet += physics::internal::PhysicsWorld::BulletStepSeconds() - bullet0;
        allocs += AllAllocations() - before;
        ++steps;
    }
    Report(state, allocs, steps, 1);
    auto perStep = [&](double v) { return v / static_cast<double>(steps); };
    state.counters["bullet_step_us"] = perStep(bullet) * 1e6;
    state.counters["engine_share_us"] = perStep(total - bullet) * 1e6;
    state.counters["stays_per_step"] = perStep(static_cast<double>(ZoneCounter::stays));
    // The events of a fixed number of steps, from a fresh scene: equal in every build that finds the
    // same pairs (on stderr, so the JSON output stays clean).
    if (!g_digestShown) {
        g_digestShown = true;
        std::fprintf(stderr, "trigger events digest over 300 settling steps: %016llx\n",
                     static_cast<unsigned long long>(settledDigest));
    }
    World::Get().Reset();
}
BENCHMARK(BM_StepWithBodiesAndTriggers)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
