// The level objects and effects on the real content: every level's route and objects, the train
// level's backdrop and view and their return in the next level, the win screen's coins and confetti.
#include "ScenarioFixture.h"

#include "Framework/CameraSystem/CameraManager.h"
#include "Framework/InputSystem/BackgroundController.h"
#include "Framework/Visual/PlacingConfetti.h"
#include "Framework/Visual/VFXController.h"
#include "Game/BuoyancyFIeld.h"
#include "Game/ForceField.h"
#include "Game/GameManager.h"
#include "Runtime/CharacterSystem/BarrelController.h"
#include "Runtime/CharacterSystem/Enemy.h"
#include "Runtime/CharacterSystem/MeleeEnemy.h"
#include "Runtime/CharacterSystem/RangedEnemy.h"
#include "Runtime/LevelSystem/FinishTrigger.h"
#include "Runtime/LevelSystem/PlayerRotationTrigger.h"
#include "Runtime/LevelSystem/TrainLevelAdjuster.h"
#include "Runtime/MeshUtility/BillboardController.h"
#include "Runtime/MeshUtility/VertexStreamsRecolorable.h"
#include "Runtime/PropsSystem/PropellerController.h"
#include "Runtime/PropsSystem/Rotator.h"
#include "Runtime/PropsSystem/TargetIndicator.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>

namespace {

using namespace scenario;
using Kind = Pelkor::Visual::VFXtypes::VFXTypes;

template <class T> std::vector<T*> InLevel() {
    std::vector<T*> all, found;
    LevelBuilder* builder = LevelBuilder::Instance();
    if (!builder || !builder->Level()) return all;
    engine::Scene* scene = builder->Level()->Owner().GetScene();
    for (engine::SceneObject* root : scene->Roots()) {
        root->GetComponentsInChildren(found, true);
        all.insert(all.end(), found.begin(), found.end());
    }
    return all;
}

engine::Camera& GameplayCamera() { return *Pelkor::CameraSystem::CameraManager::Instance()->GameplayCamera(); }
engine::SpriteRenderer& Backdrop() {
    return *GameplayCamera().GetComponentInChildren<Pelkor::InputSystem::BackgroundController>()->Renderer();
}

/// What every level must hold: its finish and turns, and each kind of level object.
void ExpectEveryObjectKind(const std::string& level) {
    SCOPED_TRACE(level);
    EXPECT_EQ(InLevel<Ostrane::Runtime::LevelSystem::FinishTrigger>().size(), 1u);
    EXPECT_GE(InLevel<Ostrane::Runtime::LevelSystem::PlayerRotationTrigger>().size(), 1u);
    EXPECT_FALSE(InLevel<ForceField>().empty());
    EXPECT_FALSE(InLevel<BuoyancyFIeld>().empty());
    EXPECT_FALSE(InLevel<Rotator>().empty());
    EXPECT_FALSE(InLevel<Ostrane::Runtime::PropsSystem::PropellerController>().empty());
    EXPECT_FALSE(InLevel<Ostrane::Runtime::PropsSystem::TargetIndicator>().empty());
    EXPECT_FALSE(InLevel<Ostrane::Runtime::MeshUtility::BillboardController>().empty());
    // Painted crates: four props in three colourings share three stream meshes.
    std::set<const engine::Mesh*> streams;
    auto painted = InLevel<Ostrane::Runtime::MeshUtility::VertexStreamsRecolorable>();
    for (auto* p : painted) {
        ASSERT_TRUE(p->VertexStreamsMesh());
        streams.insert(p->VertexStreamsMesh().get());
    }
    EXPECT_EQ(painted.size(), 4u);
    EXPECT_EQ(streams.size(), 3u);
}

TEST(LevelObjectsScenario, TrainLevelBackdropAndViewLastForItsLevelAndTheWinScreenShowersCoins) {
    test::TempDir data;
    engine::LogCapture log;
    const std::string winAndGoOn =
        Tap(2.0, Spot::debugWinX, Spot::debugWinY) + Tap(3.0, Spot::continueX, Spot::continueY);
    GameRun run(data.Path(), Tap(1.0, Spot::openX, Spot::openY) + winAndGoOn + Tap(4.0, Spot::openX, Spot::openY) +
                                 Tap(5.0, Spot::debugWinX, Spot::debugWinY) +
                                 Tap(6.0, Spot::continueX, Spot::continueY));
    ASSERT_TRUE(run.Boot());
    run.RunUntil(0.5);
    const auto boot = Backdrop().sprite;
    ASSERT_TRUE(boot);
    EXPECT_EQ(boot->Name(), "Backdrop");
    const float far = GameplayCamera().farClipPlane;
    EXPECT_FLOAT_EQ(Backdrop().GetTransform().LocalPosition().z, far - 1);
    ExpectEveryObjectKind("Level_1");

    run.RunUntil(2.3); // won: coins over the result screen, confetti at its upper corners
    auto* vfx = Find("Effects")->GetComponent<Pelkor::Visual::VFXController>();
    ASSERT_TRUE(vfx);
    Pelkor::Visual::VFX* shower = nullptr;
    for (const auto& e : vfx->Pool())
        if (e->type == Kind::coinShower && e->inUse) shower = e.Get();
    ASSERT_TRUE(shower);
    engine::Camera& result = *Pelkor::CameraSystem::CameraManager::Instance()->ResultCamera();
    auto* confetti = Find("Windows/Window_Result/Win")->GetComponent<Pelkor::Visual::PlacingConfetti>();
    ASSERT_TRUE(confetti);
    const engine::Vec3 left = result.WorldToViewportPoint(confetti->left->GetTransform().Position());
    const engine::Vec3 right = result.WorldToViewportPoint(confetti->right->GetTransform().Position());
    EXPECT_LT(left.x, 0.2f);
    EXPECT_GT(right.x, 0.8f);
    EXPECT_GT(left.y, 0.6f);
    EXPECT_GT(right.y, 0.6f);

    run.RunUntil(4.5); // the train level
    EXPECT_EQ(LoadedLevel(), "Level_2");
    ASSERT_EQ(InLevel<Ostrane::Runtime::LevelSystem::TrainLevelAdjuster>().size(), 1u);
    EXPECT_EQ(Backdrop().sprite->Name(), "BackdropTrain");
    EXPECT_FLOAT_EQ(GameplayCamera().farClipPlane, 180);
    ExpectEveryObjectKind("Level_2");

    run.RunUntil(7.0); // the level after it has them back
    EXPECT_EQ(LoadedLevel(), "Level_3");
    EXPECT_EQ(Backdrop().sprite, boot);
    EXPECT_FLOAT_EQ(GameplayCamera().farClipPlane, far);
    ExpectEveryObjectKind("Level_3");
    EXPECT_FALSE(shower->inUse); // the first shower is back in the pool
    EXPECT_FALSE(shower->Owner().ActiveSelf());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

TEST(LevelObjectsScenario, EveryEffectKindHasATemplateInThePool) {
    test::TempDir data;
    engine::LogCapture log;
    GameRun run(data.Path());
    ASSERT_TRUE(run.Boot());
    run.RunUntil(0.5);
    auto* vfx = Find("Effects")->GetComponent<Pelkor::Visual::VFXController>();
    ASSERT_TRUE(vfx);
    for (Kind kind : {Kind::hair, Kind::spray, Kind::plusOne, Kind::coinShower, Kind::flyingCoins})
        vfx->SetVFX({0, 1, 0}, kind);
    EXPECT_EQ(vfx->Pool().size(), 5u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

} // namespace

namespace {

using namespace scenario;

/// A finger held on the touch surface, dragged up from the press: the crowd walks ahead.
std::string Drag(double from, double to) {
    return std::to_string(from) + " press 0 540 700\n" + std::to_string(from + 0.2) + " move 0 540 1000\n" +
           std::to_string(to) + " release 0 540 1000\n";
}

float Heading() {
    auto crowd = LevelBuilder::Instance()->Character();
    return crowd ? crowd->GetTransform().EulerAngles().y : -1;
}

TEST(LevelObjectsScenario, SteeringUpThroughEveryLevelsTurnsReachesItsFinishAndWinsItOnce) {
    test::TempDir data;
    engine::LogCapture log;
    std::vector<int> finished; // the level of every LevelFinished with a win
    GameManager::LevelFinished.Add([&](bool win, int, int level) {
        if (win) finished.push_back(level);
    });
    // Each level: hide the menu, hold the drag until well after the finish, then continue.
    struct Leg {
        double start, end;
        const char* scene;
        float heading;
    };
    const Leg legs[] = {{1.0, 50.0, "Level_1", 90}, {52.0, 122.0, "Level_2", 0}, {124.0, 215.0, "Level_3", 270}};
    std::string script;
    for (const Leg& leg : legs)
        script += Tap(leg.start, Spot::openX, Spot::openY) + Drag(leg.start + 0.5, leg.end) +
                  Tap(leg.end + 1.0, Spot::continueX, Spot::continueY, 1);
    GameRun run(data.Path(), script);
    ASSERT_TRUE(run.Boot());
    for (size_t i = 0; i < std::size(legs); ++i) {
        const Leg& leg = legs[i];
        SCOPED_TRACE(leg.scene);
        run.RunUntil(leg.start + 0.2);
        ASSERT_EQ(LoadedLevel(), leg.scene);
        // The route is what is tried here: the fights stay out of it (a straight walk loses them).
        for (auto* enemy : InLevel<Ostrane::Runtime::CharacterSystem::Enemy>()) enemy->Owner().SetActive(false);
        EXPECT_EQ(finished.size(), i);
        run.RunUntil(leg.end + 0.5);
        EXPECT_EQ(finished.size(), i + 1); // won, and only once, though the crowd walked on
        EXPECT_NEAR(Heading(), leg.heading, 0.01f);
        EXPECT_TRUE(WindowOpen("Window_Result"));
        EXPECT_TRUE(Find("Windows/Window_Result/Win")->ActiveSelf());
    }
    run.RunUntil(217);
    EXPECT_FALSE(WindowOpen("Window_Result"));
    EXPECT_EQ(finished, (std::vector<int>{0, 1, 2}));
    // Recruits joined on the way, each with a puff from the pool.
    auto* vfx = Find("Effects")->GetComponent<Pelkor::Visual::VFXController>();
    int puffs = 0;
    for (const auto& e : vfx->Pool()) puffs += e->type == Kind::plusOne;
    EXPECT_GE(puffs, 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

} // namespace

namespace {

using namespace scenario;
using namespace Ostrane::Runtime::CharacterSystem;

// Each of the twelve levels, booted as `--level N` boots it, holds every kind of level object and
// melee enemies.
class EveryLevel : public testing::TestWithParam<int> {};

TEST_P(EveryLevel, HoldsEveryKindOfLevelObjectAndAFight) {
    const std::string scene = "Level_" + std::to_string(GetParam());
    test::TempDir data;
    GameRun run(data.Path(), {}, 1080, 1920, scene);
    ASSERT_TRUE(run.Boot());
    run.RunUntil(0.3);
    ASSERT_EQ(LoadedLevel(), scene);
    ExpectEveryObjectKind(scene);
    EXPECT_FALSE(InLevel<MeleeEnemy>().empty());
}

INSTANTIATE_TEST_SUITE_P(TwelveLevels, EveryLevel, testing::Range(1, 13),
                         [](const testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

/// What a level's scene file places: the count of each template, and the enemies' health.
struct Placed {
    std::map<std::string, int> templates;
    float toughest = 0;
    bool train = false;
};

Placed ReadLevel(int level) {
    Placed placed;
    std::ifstream file(std::string(POSSE_CONTENT_DIR) + "/scenes/Level_" + std::to_string(level) + ".json");
    const nlohmann::json scene = nlohmann::json::parse(file);
    std::function<void(const nlohmann::json&)> visit = [&](const nlohmann::json& o) {
        if (o.contains("template")) {
            const std::string name = o["template"];
            ++placed.templates[name];
            if (name.find("Enemy") != std::string::npos) {
                float health = name == "templates/EnemyMelee.json" ? 300.0f : 200.0f; // the templates' own
                for (const auto& change : o.value("overrides", nlohmann::json::array()))
                    if (change.value("component", "") == "Ostrane.Runtime.CharacterSystem.Enemy")
                        health = change["fields"].value("maxHealth", health);
                placed.toughest = std::max(placed.toughest, health);
            }
        }
        for (const auto& c : o.value("components", nlohmann::json::array()))
            placed.train = placed.train || c.value("type", "") == "Ostrane.Runtime.LevelSystem.TrainLevelAdjuster";
        for (const auto& c : o.value("children", nlohmann::json::array())) visit(c);
    };
    for (const auto& o : scene["objects"]) visit(o);
    return placed;
}

// Across the twelve: ranged enemies and barrels appear, two or more are train levels, and the
// fights grow: no level has fewer enemies than the one before, and the last one's are tougher.
TEST(LevelObjectsScenario, TheTwelveLevelsFightsGrowAndHoldEveryEnemyKind) {
    int trains = 0, ranged = 0, barrels = 0, previous = 0;
    float firstToughest = 0, lastToughest = 0;
    for (int level = 1; level <= 12; ++level) {
        Placed p = ReadLevel(level);
        const int enemies = p.templates["templates/EnemyMelee.json"] + p.templates["templates/EnemyRanged.json"];
        EXPECT_GE(enemies, previous) << "level " << level;
        previous = enemies;
        trains += p.train;
        ranged += p.templates["templates/EnemyRanged.json"];
        barrels += p.templates["templates/ExplosiveBarrel.json"];
        (level == 1 ? firstToughest : lastToughest) = p.toughest;
    }
    EXPECT_GE(trains, 2);
    EXPECT_GT(ranged, 0);
    EXPECT_GT(barrels, 0);
    EXPECT_GT(lastToughest, firstToughest);
}

} // namespace
