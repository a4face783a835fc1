// The crowd in a fight: N members from the shipped templates walking forward on a navmesh ground
// into a field of enemies (the shipped melee and ranged templates, every fourth ranged) with
// their real components, animators, agents and weapons; the crowd aims and shoots by itself.
// Microseconds (thread CPU time of the stepping thread, and wall time) and heap allocations per
// fixed step once warm; POSSE_WORKERS sets the job workers (see engine/core/Jobs.h). The first
// benchmark's bullets are the ones the crowd's weapons fire on their own; the second keeps a set
// number in flight besides (player bullets topped up every step, every ranged enemy firing
// whenever it has an idle bullet), at 1x, 2x and 4x a quarter of the full load of 500 members,
// 200 enemies and 2,000 bullets.
#include "AllocCounter.h"

#include "../tests/fixtures/crowd/CrowdScene.h"
#include "Runtime/CharacterSystem/Enemy.h"
#include "Runtime/WeaponSystem/DualWeapon.h"
#include "Runtime/WeaponSystem/EnemyWeapon.h"
#include "engine/core/Jobs.h"
#include "engine/scene/Content.h"
#include "engine/services/VirtualAxes.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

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

template <class T> std::vector<T*> Live() {
    std::vector<T*> out;
    for (Component* c : World::Get().LiveComponents())
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
}

/// Fires `perStep` player shots a step, round the crowd's weapons, and every ranged enemy's gun
/// whenever it has an idle bullet. A player bullet lives about range / (speed x step) = 32 steps,
/// so `perStep` of 1/32 of a target keeps about that many in flight (the crowd's own shots add to it).
struct BulletFeeder {
    std::vector<Ostrane::Runtime::WeaponSystem::DualWeapon*> guns;
    std::vector<Ostrane::Runtime::WeaponSystem::EnemyWeapon*> enemyGuns;
    int perStep = 0;
    size_t next = 0;
    void Step() {
        if (perStep == 0) return;
        for (int i = 0; i < perStep && !guns.empty(); ++i) guns[next++ % guns.size()]->SendDamage();
        for (auto* g : enemyGuns)
            if (g->QueuedCount() > 0) g->SendDamage();
    }
};

/// The crowd of `members` walking into `enemies`, with `bullets` more kept in flight (0: only the
/// crowd's own shots), measured per fixed step once warm.
void RunFight(benchmark::State& state, int members, int enemies, int bullets) {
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
    forward->Update(1); // walk ahead, into the enemies
    BulletFeeder feed;
    if (bullets > 0) {
        feed = {Live<Ostrane::Runtime::WeaponSystem::DualWeapon>(), Live<Ostrane::Runtime::WeaponSystem::EnemyWeapon>(),
                bullets / 32};
    }
    const double dt = Time::FixedDeltaTime();
    {
        LogCapture quiet; // the queues grow to the bullets in flight while warming up, each time logged
        for (int i = 0; i < (bullets > 0 ? 300 : 150); ++i) { // warm, into the fight, queues full size
            feed.Step();
            World::Get().Tick(dt);
        }
    }
    int flying = 0;
    for (auto* b : Live<Ostrane::Runtime::WeaponSystem::Bullet>()) flying += !b->isInPool();
    for (auto* b : Live<Ostrane::Runtime::WeaponSystem::EnemyBullet>()) flying += !b->isInPool();
    long long allocs = 0, steps = 0;
    double seconds = 0, wall = 0;
    for (auto _ : state) {
        long long before = bench::Allocations();
        double t0 = ThreadSeconds();
        auto w0 = std::chrono::steady_clock::now();
        feed.Step();
        World::Get().Tick(dt); // one fixed step (no renderer attached)
        seconds += ThreadSeconds() - t0;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
        allocs += bench::Allocations() - before;
        ++steps;
    }
    state.counters["bullets_in_flight"] = flying;
    state.counters["us_per_step_cpu"] = seconds * 1e6 / static_cast<double>(steps);
    state.counters["us_per_step_wall"] = wall * 1e6 / static_cast<double>(steps);
    state.counters["workers"] = Jobs::WorkerCount();
    state.counters["allocs_per_step"] = static_cast<double>(allocs) / static_cast<double>(steps);
    VirtualAxes::Unregister("Vertical");
    scene.reset();
    World::Get().Reset();
}

void BM_CombatFixedStep(benchmark::State& state) {
    RunFight(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 0);
}
BENCHMARK(BM_CombatFixedStep)->Args({100, 40})->Args({500, 200})->Iterations(200)->Unit(benchmark::kMicrosecond);

void BM_CombatWithBullets(benchmark::State& state) {
    RunFight(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
             static_cast<int>(state.range(2)));
}
BENCHMARK(BM_CombatWithBullets)
    ->Args({125, 50, 500})
    ->Args({250, 100, 1000})
    ->Args({500, 200, 2000})
    ->Iterations(100)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
