// The crowd on the real first level, driven only through scripted pointer input: a drag walks it
// along the route, touching a bystander recruits it, and its death loses the level once.
#include "ScenarioFixture.h"

#include "Game/GameManager.h"
#include "Runtime/CharacterSystem/Character.h"
#include "Runtime/CharacterSystem/CharacterAnimator.h"

#include "Framework/PlayerStats/PlayerStatistics.h"

#include "engine/animation/Animator.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/scene/Content.h"

#include <cmath>
#include <fstream>
#include <string>

namespace {

using namespace scenario;
using Ostrane::Runtime::CharacterSystem::Character;
using Ostrane::Runtime::CharacterSystem::CharacterAnimator;

/// A drag from the lower middle of the screen in direction (dx, dy), held until `until`.
std::string Drag(double from, double until, float dx, float dy) {
    const float len = std::sqrt(dx * dx + dy * dy), x = 540, y = 600;
    std::string s;
    auto line = [&](double t, const char* kind, float px, float py) {
        s += std::to_string(t) + " " + kind + " 0 " + std::to_string(px) + " " + std::to_string(py) + "\n";
    };
    line(from, "press", x, y);
    for (int i = 1; i <= 4; ++i) line(from + 0.05 * i, "move", x + dx / len * 60 * i, y + dy / len * 60 * i);
    line(until, "release", x + dx / len * 240, y + dy / len * 240);
    return s;
}

Character* Crowd() {
    LevelBuilder* builder = LevelBuilder::Instance();
    return builder ? builder->Character().Get() : nullptr;
}

/// The first bystander's position in the shipped first level (it waits on the road ahead).
engine::Vec3 FirstBystander() {
    std::ifstream in(std::string(POSSE_CONTENT_DIR) + "/scenes/Level_1.json");
    auto scene = nlohmann::json::parse(in);
    for (auto& o : scene["objects"])
        if (o["name"] == "Bystanders") {
            auto p = o["children"][0]["position"];
            return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
        }
    return {0, 0, 0};
}

TEST(CrowdScenario, ATapStartsPlayAndADragUpTheScreenWalksTheCrowdForward) {
    test::TempDir data;
    engine::LogCapture log;
    GameRun run(data.Path(), Tap(1.0, Spot::openX, Spot::openY) + Drag(1.5, 4.5, 0, 1));
    ASSERT_TRUE(run.Boot());
    run.RunUntil(1.4);
    auto before = run.Report();
    EXPECT_EQ(before["state"], "playing");
    run.RunUntil(5.0);
    auto after = run.Report();
    EXPECT_EQ(after["crowd"]["members"], 4); // the bystander waiting on the road joined
    const float forward = after["crowd"]["position"][2].get<float>() - before["crowd"]["position"][2].get<float>();
    EXPECT_GT(forward, 6.0f) << after.dump(); // about 3 s of running
    EXPECT_LT(std::abs(after["crowd"]["position"][0].get<float>()), 1.5f);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    // Every member left the crowd root and walks on its own, facing the crowd's heading.
    for (auto& m : Crowd()->CharacterAnimators()) {
        EXPECT_EQ(m->GetTransform().Parent(), nullptr);
        EXPECT_GT(m->GetTransform().Position().z, 4.0f);
    }
}

TEST(CrowdScenario, WalkingIntoABystanderRecruitsIt) {
    test::TempDir data;
    const engine::Vec3 target = FirstBystander();
    // Steer from the start line (0, 2) toward the bystander: screen x is the world's x, y its z.
    GameRun run(data.Path(), Tap(1.0, Spot::openX, Spot::openY) + Drag(1.5, 4.0, target.x, target.z - 2));
    ASSERT_TRUE(run.Boot());
    run.RunUntil(1.2);
    const int waiting = run.Report()["bystanders"];
    const int copies = run.Report()["recolorCopies"];
    run.RunUntil(4.5);
    auto report = run.Report();
    ASSERT_GE(report["crowd"]["members"].get<int>(), 4) << report.dump();
    EXPECT_EQ(report["bystanders"].get<int>(), waiting - (report["crowd"]["members"].get<int>() - 3));
    const auto& members = Crowd()->CharacterAnimators();
    CharacterAnimator& recruit = *members[3];
    EXPECT_EQ(recruit.Owner().Tag(), "Player");
    EXPECT_TRUE(recruit.Activated());
    for (size_t i = 0; i < members.size(); ++i)
        EXPECT_FLOAT_EQ(members[i]->GetAnimator()->GetFloat("Offset"), static_cast<float>(i) / members.size());
    // Recruits wear the crowd's colour: their clothes show the same mesh copy as the first members.
    auto* mine = members[0]->Owner().GetComponentInChildren<engine::SkinnedMeshRenderer>();
    auto* theirs = recruit.Owner().GetComponentInChildren<engine::SkinnedMeshRenderer>();
    ASSERT_TRUE(mine && theirs);
    EXPECT_EQ(mine->sharedMesh.get(), theirs->sharedMesh.get());
    EXPECT_EQ(report["recolorCopies"].get<int>(), copies); // found in the cache, not copied again
}

TEST(CrowdScenario, TheCrowdsDeathLosesTheLevelOnceAndTheResultShowsTheLoss) {
    test::TempDir data;
    engine::LogCapture log;
    GameRun run(data.Path(), Tap(1.0, Spot::openX, Spot::openY));
    ASSERT_TRUE(run.Boot());
    run.RunUntil(1.5);
    Character* crowd = Crowd();
    ASSERT_TRUE(crowd);
    // Until enemies exist, the hits land on the crowd directly, as a melee strike does.
    for (int hit = 0; hit < 3; ++hit) crowd->TakeDamage(150);
    EXPECT_EQ(crowd->CharacterAnimators().size(), 1u);
    crowd->TakeDamage(150);
    EXPECT_FALSE(crowd->IsAlive());
    run.RunUntil(3.0);
    crowd->TakeDamage(10); // a late hit re-raises the death; its delay ends after the level ended
    run.RunUntil(4.3);
    EXPECT_FALSE(WindowOpen("Window_Result")); // the death delay is still running
    run.RunUntil(7.0);
    EXPECT_TRUE(WindowOpen("Window_Result"));
    EXPECT_TRUE(Find("Windows/Window_Result/Lose")->ActiveSelf());
    EXPECT_EQ(run.Report()["state"], "lost");
    EXPECT_EQ(Events("level_finish").size(), 1u);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "GameManager: the level has already ended"), 1);
    EXPECT_EQ(Pelkor::PlayerStats::PlayerStatistics::Level(), 0); // a lost level is replayed
}

} // namespace
