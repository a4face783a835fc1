// The job workers change nothing but the speed: the combat scene of the benchmarks, run with one
// worker and with several, ends in the same state, bit for bit.
#include "../fixtures/crowd/CrowdScene.h"
#include "../support/WorldHash.h"

#include "Runtime/CharacterSystem/Enemy.h"

#include "engine/core/Jobs.h"
#include "engine/core/ResetRegistry.h"
#include "engine/scene/Content.h"
#include "engine/services/VirtualAxes.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Ostrane::Runtime::CharacterSystem::Enemy;

struct FightEnd {
    uint64_t hash = 0; ///< world transforms, active flags, health of every side
    int membersAlive = 0, enemiesHurt = 0;
    bool operator==(const FightEnd&) const = default;
};

/// A crowd of `members` walking into `enemies` (every fourth ranged) for `steps` fixed steps with
/// `workers` job workers, as the combat benchmark sets it up.
FightEnd Fight(int workers, int members, int enemies, int steps) {
    engine::ResetRegistry::ResetAll();
    engine::World::Get().Reset();
    engine::Jobs::SetWorkerCount(workers);
    engine::Content::SetRoot(POSSE_CONTENT_DIR);
    auto scene = std::make_unique<fixtures::CrowdScene>(300.0f, true);
    auto& crowd = scene->MakeCrowd(members);
    engine::Random::InitState(5);
    std::vector<Enemy*> foes;
    for (int i = 0; i < enemies; ++i) {
        const char* file = i % 4 == 3 ? "templates/EnemyRanged.json" : "templates/EnemyMelee.json";
        engine::SceneObject& o = engine::CopyDormant(*engine::Templates::Load(file));
        o.GetTransform().SetPosition({engine::Random::Range(-10.0f, 10.0f), 0, engine::Random::Range(8.0f, 30.0f)});
        o.GetTransform().SetEulerAngles({0, 180, 0});
        engine::World::Get().Activate(o);
        foes.push_back(o.GetComponent<Enemy>());
    }
    auto forward = std::make_shared<engine::VirtualAxis>("Vertical");
    engine::VirtualAxes::Register(forward);
    forward->Update(1);
    {
        engine::LogCapture quiet; // pools grow while the fight warms up, each time logged
        for (int i = 0; i < steps; ++i) engine::World::Get().Tick(engine::Time::FixedDeltaTime());
    }
    FightEnd end;
    end.hash = test::WorldHash(false); // runs in one process: particles left out
    const float health = crowd.Health();
    end.hash = test::Mix(end.hash, &health, sizeof health);
    for (Enemy* e : foes) {
        const float h = e->Health();
        end.hash = test::Mix(end.hash, &h, sizeof h);
        end.enemiesHurt += h < e->maxHealth;
    }
    end.membersAlive = static_cast<int>(crowd.CharacterAnimators().size());
    engine::VirtualAxes::Unregister("Vertical");
    scene.reset();
    engine::World::Get().Reset();
    engine::ResetRegistry::ResetAll();
    return end;
}

TEST(Workers, TheCombatSceneEndsTheSameWithOneTwoAndFourWorkers) {
    const FightEnd one = Fight(1, 80, 32, 400);
    // The fight did happen: enemies were shot and members fell.
    EXPECT_GT(one.enemiesHurt, 0);
    EXPECT_LT(one.membersAlive, 80);
    EXPECT_EQ(Fight(2, 80, 32, 400), one);
    EXPECT_EQ(Fight(4, 80, 32, 400), one);
}

} // namespace
