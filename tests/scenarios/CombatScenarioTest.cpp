// Fights on the real levels, driven only through scripted pointer input: the crowd walks into the
// first level's lone enemy's attention and shoots it down, a barrel chain it shoots takes the pack
// beside it along, ranged enemies' bullets hurt the crowd, shots vibrate the phone only while
// vibration is on, and a crowd that steers badly loses every level to its enemies.
#include "ScenarioFixture.h"

#include "Game/GameManager.h"
#include "Runtime/CharacterSystem/BarrelController.h"
#include "Runtime/CharacterSystem/Character.h"
#include "Runtime/CharacterSystem/CharacterAnimator.h"
#include "Runtime/CharacterSystem/Enemy.h"
#include "Runtime/CharacterSystem/RangedEnemy.h"
#include "Runtime/WeaponSystem/EnemyBullet.h"

#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/services/VibrateControllerStandIn.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace scenario;
using Ostrane::Runtime::CharacterSystem::BarrelController;
using Ostrane::Runtime::CharacterSystem::Enemy;
using Ostrane::Runtime::CharacterSystem::RangedEnemy;
using Ostrane::Runtime::WeaponSystem::EnemyBullet;

template <class T> std::vector<T*> Live() {
    std::vector<T*> out;
    for (engine::Component* c : engine::World::Get().LiveComponents())
        if (auto* t = dynamic_cast<T*>(c); t && !t->PendingDestroy()) out.push_back(t);
    return out;
}

/// Hides the menu and holds a drag up the screen from 1.5 s to `until`: the crowd walks the road.
std::string WalkUp(double until) {
    return Tap(1.0, Spot::openX, Spot::openY) + "1.5 press 0 540 700\n1.7 move 0 540 1000\n" + std::to_string(until) +
           " release 0 540 1000\n";
}

/// The enemy nearest to the start along the road.
Enemy* FirstEnemy() {
    Enemy* first = nullptr;
    for (Enemy* e : Live<Enemy>())
        if (!first || e->GetTransform().Position().z < first->GetTransform().Position().z) first = e;
    return first;
}

TEST(CombatScenario, TheCrowdWalksIntoTheLoneEnemysAttentionAndShootsItDown) {
    test::TempDir data;
    engine::LogCapture log;
    GameRun run(data.Path(), WalkUp(30));
    ASSERT_TRUE(run.Boot());
    run.RunUntil(1.2);
    Enemy* lone = FirstEnemy();
    ASSERT_TRUE(lone);
    std::vector<bool> seen;
    lone->onAim.Add([&](bool s) { seen.push_back(s); });
    EXPECT_EQ(run.Report()["enemies"]["dead"], 0);
    run.RunUntil(16);
    EXPECT_EQ(seen, (std::vector<bool>{true})); // it noticed the crowd once
    EXPECT_FALSE(lone->Alive());
    EXPECT_EQ(lone->Owner().Layer(), engine::Layers::NameToLayer("Default"));
    auto report = run.Report();
    EXPECT_GE(report["enemies"]["dead"].get<int>(), 1);
    EXPECT_EQ(report["state"], "playing");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST(CombatScenario, AShotBarrelChainTakesThePackBesideItAlongAndTheRangedEnemyHurtsTheCrowd) {
    test::TempDir data;
    // The third level's first pack has a chain of three beside it.
    GameRun run(data.Path(), WalkUp(40), 1080, 1920, "Level_3");
    ASSERT_TRUE(run.Boot());
    run.RunUntil(1.2);
    auto barrels = Live<BarrelController>();
    std::sort(barrels.begin(), barrels.end(), [](BarrelController* a, BarrelController* b) {
        return a->GetTransform().Position().z < b->GetTransform().Position().z;
    });
    ASSERT_GE(barrels.size(), 3u);
    barrels.resize(3);
    std::vector<Enemy*> pack; // the melee enemies within blast reach of the first barrel
    for (Enemy* e : Live<Enemy>())
        if (!e->Owner().GetComponent<RangedEnemy>() &&
            glm::distance(e->GetTransform().Position(), barrels[0]->GetTransform().Position()) < barrels[0]->radius)
            pack.push_back(e);
    ASSERT_GE(pack.size(), 3u);
    bool playerHit = false;
    double lastBlast = -1;
    std::vector<double> died(pack.size(), -1);
    for (double t = 1.5; t < 40; t += 1.0 / 60) {
        run.RunUntil(t);
        int hidden = 0;
        for (BarrelController* b : barrels) hidden += !b->renderer->Enabled();
        if (hidden == 3 && lastBlast < 0) lastBlast = t; // the chain's last blast
        for (size_t i = 0; i < pack.size(); ++i)
            if (died[i] < 0 && !pack[i]->Alive()) died[i] = t;
        for (EnemyBullet* b : Live<EnemyBullet>())
            if (auto* target = b->Target();
                target && target->Collider() && target->Collider()->Owner().CompareTag("Player"))
                playerHit = true;
    }
    for (BarrelController* b : barrels) EXPECT_FALSE(b->IsAlive());
    ASSERT_GT(lastBlast, 0);
    for (double d : died) EXPECT_NEAR(d, lastBlast, 0.05); // the blasts, not the bullets, killed the pack
    EXPECT_TRUE(playerHit);                                // the ranged enemy's bullets reached members
}

TEST(CombatScenario, ShotsAndHitsVibrateThePhoneOnlyWhileVibrationIsOn) {
    test::TempDir data;
    GameRun run(data.Path(), WalkUp(40));
    ASSERT_TRUE(run.Boot());
    run.RunUntil(1.2);
    GameManager::Instance()->SetVibrationEnabled(false);
    auto waveforms = [] {
        int n = 0;
        for (auto& call : engine::VibrateControllerStandIn::Calls()) n += call.method == "VibrateWaveform";
        return n;
    };
    const int before = waveforms();
    Enemy* lone = FirstEnemy();
    ASSERT_TRUE(lone);
    run.RunUntil(16);
    ASSERT_FALSE(lone->Alive()); // shot down in silence
    EXPECT_EQ(waveforms(), before);
    GameManager::Instance()->SetVibrationEnabled(true);
    run.RunUntil(30); // the barrels and the pack
    EXPECT_GT(waveforms(), before);
}

// Steering badly loses every shipped level by fighting: the crowd walks straight up the middle of
// the road, past the bystanders waiting at its edges, into each group of enemies. On the first
// level and the fourth, whose last pack a straight walk slips past, it stops in front of that pack
// instead. The blows take members one at a time, and the level is lost once. (Steering well wins
// them all: the bot's runs, Posse.BotWinsEveryLevel.)
struct BadSteering {
    int level;
    double stopAt; ///< when the crowd stops walking (s); 0: it walks on to the end
};

class SteeringBadly : public testing::TestWithParam<BadSteering> {};

TEST_P(SteeringBadly, LosesTheLevelToItsEnemies) {
    const BadSteering c = GetParam();
    test::TempDir data;
    GameRun run(data.Path(), WalkUp(c.stopAt > 0 ? c.stopAt : 200), 1080, 1920, "Level_" + std::to_string(c.level));
    ASSERT_TRUE(run.Boot());
    int finishes = 0;
    const uint64_t token = GameManager::LevelFinished.Add([&](bool, int, int) { ++finishes; });
    auto members = [&] {
        auto crowd = run.Report()["crowd"];
        return crowd.is_null() ? 0 : crowd["members"].get<int>();
    };
    auto ended = [&] { return run.Report()["state"] == "lost" || run.Report()["state"] == "won"; };
    int last = 0, fallen = 0;
    while (run.Elapsed() < 150 && !ended()) {
        run.RunUntil(run.Elapsed() + 0.5);
        const int now = members();
        if (now < last) fallen += last - now;
        last = now;
    }
    run.RunUntil(run.Elapsed() + 3); // the result window: nothing ends the level a second time
    GameManager::LevelFinished.Remove(token);
    auto report = run.Report();
    EXPECT_EQ(report["state"], "lost") << "level " << c.level;
    EXPECT_EQ(finishes, 1) << "level " << c.level;
    EXPECT_GE(fallen, 2) << "level " << c.level;         // the blows took members before the last one fell
    EXPECT_GE(report["enemies"]["alive"].get<int>(), 1); // and enemies outlived it
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, SteeringBadly,
                         testing::Values(BadSteering{1, 20}, BadSteering{2, 0}, BadSteering{3, 0}, BadSteering{4, 35},
                                         BadSteering{5, 0}, BadSteering{6, 0}, BadSteering{7, 0}, BadSteering{8, 0},
                                         BadSteering{9, 0}, BadSteering{10, 0}, BadSteering{11, 0}, BadSteering{12, 0}),
                         [](const testing::TestParamInfo<BadSteering>& i) {
                             return "Level" + std::to_string(i.param.level);
                         });

} // namespace
