// The whole flow on the real content: boot, first level, start menu, play, result, next level,
// and the vibration setting across a restart.
#include "ScenarioFixture.h"

#include "Framework/CameraSystem/CameraManager.h"
#include "Framework/PlayerStats/PlayerStatistics.h"
#include "Game/GameManager.h"
#include "Game/Window_Gameplay.h"
#include "Game/Window_Result.h"

#include "engine/animation/Animator.h"
#include "engine/core/ResetRegistry.h"
#include "engine/services/Analytics.h"
#include "engine/services/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace {

using namespace scenario;

// A missing object or text component yields "<missing path>" instead of a crash, so the failed
// comparison prints which path was wrong.
std::string TextOf(const std::string& path) {
    engine::SceneObject* o = Find(path);
    auto* text = o ? o->GetComponent<engine::Text>() : nullptr;
    return text ? text->GetText() : "<missing " + path + ">";
}

TEST(GameFlowScenario, AFirstRunBootsIntoTheFirstLevelAndTheMenuWaitsForATap) {
    test::TempDir data;
    engine::LogCapture log;
    GameRun run(data.Path());
    ASSERT_TRUE(run.Boot());
    EXPECT_TRUE(log.Contains("Booted scene 'Boot'"));
    run.RunUntil(2.0);

    EXPECT_EQ(LoadedLevel(), "Level_1");
    EXPECT_EQ(Lines(log, "Loading level scene 'Level_1'"), 1);
    EXPECT_EQ(run.Report()["crowd"]["members"], 3);
    EXPECT_EQ(Pelkor::PlayerStats::PlayerStatistics::Level(), 0);
    EXPECT_TRUE(WindowOpen("Window_Menu"));
    EXPECT_TRUE(WindowOpen("Window_Gameplay")); // the menu opens over it
    EXPECT_FALSE(WindowOpen("Window_Result"));
    EXPECT_EQ(TextOf("Windows/Window_Gameplay/LevelBadge/LevelLabel"), "LEVEL 1");
    EXPECT_FALSE(Find("Windows/Window_Gameplay/Restart")->ActiveSelf()); // no level runs yet
    EXPECT_TRUE(Find("Windows/Window_Menu/Prompt")->GetComponent<engine::Animator>()->Enabled());
    // Play must not have begun without a tap, checked twice: in the log and in the analytics
    // events.
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Lvl started"), 0);
    EXPECT_TRUE(Events("level_start").empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST(GameFlowScenario, ATapPlaysTheDebugWinEndsTheLevelAndTheResultButtonLoadsTheNext) {
    test::TempDir data;
    engine::LogCapture log;
    // The taps come at 1, 2 and 3 s, and the run pauses at 1.5, 2.5 and 4.0 s to look at the
    // effect of each. Moving a tap means moving the pause after it.
    GameRun run(data.Path(), Tap(1.0, Spot::openX, Spot::openY) + Tap(2.0, Spot::debugWinX, Spot::debugWinY) +
                                 Tap(3.0, Spot::continueX, Spot::continueY));
    ASSERT_TRUE(run.Boot());

    run.RunUntil(1.5); // the tap hid the menu and started play
    // The log and the analytics count levels from 0 while the label counts from 1, so level 0 here
    // is the "LEVEL 1" on screen.
    EXPECT_EQ(Lines(log, "Lvl started 0"), 1);
    EXPECT_FALSE(WindowOpen("Window_Menu"));
    EXPECT_TRUE(WindowOpen("Window_Gameplay"));
    EXPECT_FALSE(Find("Windows/Window_Menu/Prompt")->GetComponent<engine::Animator>()->Enabled());
    EXPECT_TRUE(Find("Windows/Window_Gameplay/Restart")->ActiveSelf());
    auto starts = Events("level_start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_NE(starts[0].find("\"level_number\":0"), std::string::npos) << starts[0];

    run.RunUntil(2.5); // the debug win button ended it
    EXPECT_TRUE(WindowOpen("Window_Result"));
    EXPECT_FALSE(WindowOpen("Window_Gameplay"));
    EXPECT_TRUE(Find("Windows/Window_Result/Win")->ActiveSelf());
    EXPECT_FALSE(Find("Windows/Window_Result/Lose")->ActiveSelf());
    EXPECT_EQ(TextOf("Windows/Window_Result/ScoreBadge/Score"), "SCORE 1");
    EXPECT_TRUE(GameManager::Instance()->Won());
    // Kept and used again after the next level has loaded, so the manager has to outlive the level
    // change.
    auto* cameras = Pelkor::CameraSystem::CameraManager::Instance();
    ASSERT_TRUE(cameras);
    EXPECT_TRUE(cameras->ResultCamera()->Enabled());
    EXPECT_TRUE(cameras->GameplayCamera()->Enabled()); // the result draws over the level
    auto finishes = Events("level_finish");
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_NE(finishes[0].find("\"result\":\"Won\""), std::string::npos) << finishes[0];
    EXPECT_EQ(Lines(log, "Lvl up to 1"), 1);

    run.RunUntil(4.0); // the result button opened the gameplay window and loaded the next level
    EXPECT_FALSE(WindowOpen("Window_Result"));
    EXPECT_TRUE(WindowOpen("Window_Gameplay"));
    EXPECT_FALSE(cameras->ResultCamera()->Enabled());
    EXPECT_EQ(LoadedLevel(), "Level_2");
    EXPECT_EQ(Lines(log, "Loading level scene 'Level_2'"), 1);
    EXPECT_EQ(TextOf("Windows/Window_Gameplay/LevelBadge/LevelLabel"), "LEVEL 2");
    EXPECT_TRUE(WindowOpen("Window_Menu")); // the next level waits for its tap too
    EXPECT_EQ(Pelkor::PlayerStats::PlayerStatistics::Level(), 1);
    // Reads the stored record rather than the statistics in memory, which shows that the new level
    // was saved. The search is for exact text, so a space after the colon would break it.
    const std::string record = engine::KeyValueStore::Device().GetString("PlayerData");
    EXPECT_NE(record.find("\"level\":1"), std::string::npos) << record;
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST(GameFlowScenario, AWinShownAfterALossShowsNoLossEffect) {
    test::TempDir data;
    // Lose at 2 s, continue at 3, replay from 4 and win at 10. The long gap before the win gives
    // the loss effect time to finish.
    GameRun run(data.Path(), Tap(1.0, Spot::openX, Spot::openY) + Tap(2.0, Spot::debugLoseX, Spot::debugLoseY) +
                                 Tap(3.0, Spot::continueX, Spot::continueY) + Tap(4.0, Spot::openX, Spot::openY) +
                                 Tap(10.0, Spot::debugWinX, Spot::debugWinY));
    ASSERT_TRUE(run.Boot());
    auto* result = Find("Windows/Window_Result")->GetComponent<Window_Result>();
    ASSERT_TRUE(result);
    ASSERT_FALSE(result->loseParticles.empty());
    // Takes either particle list, winning or losing, and adds up the particles now alive in its
    // systems.
    auto particles = [](const auto& systems) {
        int n = 0;
        for (const auto& s : systems) n += s->ParticleCount();
        return n;
    };

    // Proves that the loss effect really played; without this the zero expected after the win
    // would mean nothing.
    run.RunUntil(2.5); // the loss screen plays its effect
    ASSERT_TRUE(Find("Windows/Window_Result/Lose")->ActiveSelf());
    EXPECT_GT(particles(result->loseParticles), 0);

    run.RunUntil(10.5); // replayed, then won: the loss effect has run out by itself
    ASSERT_TRUE(Find("Windows/Window_Result/Win")->ActiveSelf());
    EXPECT_GT(particles(result->winParticles), 0);
    EXPECT_EQ(particles(result->loseParticles), 0);
    // No particles alone could be a pause between emissions, so each system must also report that
    // it has ended.
    for (const auto& s : result->loseParticles) EXPECT_FALSE(s->IsAlive()) << s->Owner().Name();
}

TEST(GameFlowScenario, TheVibrationToggleSurvivesARestartOfTheGame) {
    test::TempDir data;
    const std::string label = "Windows/Window_Gameplay/Vibration/VibrationLabel";
    {
        // The block ends the first run completely, shutdown and destructor included, before the
        // statics are reset below.
        GameRun first(data.Path(), Tap(1.0, Spot::openX, Spot::openY) + Tap(1.5, Spot::vibrationX, Spot::vibrationY));
        ASSERT_TRUE(first.Boot());
        first.RunUntil(0.5);
        EXPECT_EQ(TextOf(label), "Vibration: On"); // a first run: the key is absent
        first.RunUntil(2.0);
        EXPECT_EQ(TextOf(label), "Vibration: Off");
        EXPECT_FALSE(GameManager::Instance()->VibrationEnabled());
        first.Shutdown();
    }
    // A new process: every static is back to its start; only the data directory is kept.
    engine::ResetRegistry::ResetAll();
    // Confirms that the reset dropped the old manager; otherwise the second run could read the
    // setting from memory instead of from disk.
    ASSERT_FALSE(GameManager::Instance());

    // Uses the same data directory as the first run, the only thing carried over.
    GameRun second(data.Path());
    ASSERT_TRUE(second.Boot());
    second.RunUntil(0.5);
    ASSERT_TRUE(GameManager::Instance());
    EXPECT_FALSE(GameManager::Instance()->VibrationEnabled());
    // The fallback of -7 tells a stored 0 from an absent key, which would come back as -7.
    EXPECT_EQ(engine::KeyValueStore::Device().GetInt(GameManager::vibrationKey, -7), 0);
    EXPECT_EQ(TextOf(label), "Vibration: Off");
    auto* gameplay = Find("Windows/Window_Gameplay")->GetComponent<Window_Gameplay>();
    ASSERT_TRUE(gameplay);
    // The button's colour must follow the restored setting too, not only its label.
    EXPECT_EQ(gameplay->vibration->TargetGraphic()->GetColor(), gameplay->offColor);
}

} // namespace
