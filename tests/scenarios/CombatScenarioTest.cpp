// Fights on the real first level, driven only through scripted pointer input: the crowd walks
// into the lone enemy's attention and shoots it down, the barrel chain it shoots takes the pack
// beside it along, the ranged enemy's bullets hurt the crowd, and shots vibrate the phone only
// while vibration is on.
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
    GameRun run(data.Path(), WalkUp(40));
    ASSERT_TRUE(run.Boot());
    run.RunUntil(1.2);
    const auto barrels = Live<BarrelController>();
    ASSERT_EQ(barrels.size(), 3u);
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
    EXPECT_EQ(run.Report()["state"], "won");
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

} // namespace
