// The gameplay overlay: level label, restart button following the level, vibration toggle, and
// debug buttons that end the level only while the window is open.
#include "GameUiFixture.h"

#include "engine/services/DebugControls.h"
#include "engine/services/KeyValueStore.h"

using namespace gameui;

namespace {

struct Gameplay : GameUi {
    std::string LevelLabel() const { return gameplay->_levelText->GetText(); }
    bool RestartShown() const { return restart->Owner().ActiveSelf(); }
    Color VibrationTint() const { return vibration->TargetGraphic()->GetColor(); }
    std::string VibrationText() const { return gameplay->vibrationLabel->GetText(); }
    void StartLevel() {
        LevelLoaded();
        Tap(kOpenSpace);
    }
};

TEST_F(Gameplay, TheLabelShowsTheLevelAsThePlayerCountsItAndFollowsAWin) {
    Boot();
    EXPECT_EQ(LevelLabel(), "LEVEL 1");
    StartLevel();
    Tap(Middle(*debugWin));
    EXPECT_TRUE(CanvasOn(*result));
    EXPECT_FALSE(CanvasOn(*gameplay));
    Tap(Middle(*result->_winButton));
    EXPECT_TRUE(CanvasOn(*gameplay));
    EXPECT_EQ(LevelLabel(), "LEVEL 2");
    EXPECT_EQ(loads.back(), "Level_1");
}

TEST_F(Gameplay, TheLabelOfTheLargestLevelCountsPastTheIntegerRangeAndAWinKeepsIt) {
    KeyValueStore::Device().SetString("PlayerData", R"({"level":2147483647})");
    Boot();
    EXPECT_EQ(LevelLabel(), "LEVEL 2147483648");
    StartLevel();
    Tap(Middle(*debugWin));
    Tap(Middle(*result->_winButton));
    EXPECT_EQ(LevelLabel(), "LEVEL 2147483648"); // the level number stays at the largest
}

TEST_F(Gameplay, TheRestartButtonIsShownOnlyWhileALevelRuns) {
    Boot();
    int restarts = 0;
    GameManager::LevelRestart.Add([&](int level) {
        EXPECT_EQ(level, 0);
        ++restarts;
    });
    EXPECT_FALSE(RestartShown());
    LevelLoaded(); // the menu waits for its tap: no level has started yet
    EXPECT_FALSE(RestartShown());
    Tap(kOpenSpace);
    EXPECT_TRUE(RestartShown());

    const size_t loadsBefore = loads.size();
    Tap(Middle(*restart));
    EXPECT_FALSE(RestartShown()); // hidden at once
    EXPECT_EQ(restarts, 1);
    ASSERT_EQ(loads.size(), loadsBefore + 1);
    EXPECT_EQ(loads.back(), "Level_0");

    LevelLoaded(); // the menu rule shows the menu again
    EXPECT_FALSE(RestartShown());
    Tap(kOpenSpace);
    EXPECT_TRUE(RestartShown());
    game->GoToResult(false, 1);
    EXPECT_FALSE(RestartShown());
    // Restarting several times never stacks handlers: one start shows it, one finish hides it.
    game->GoToGamePlay();
    StartLevel();
    Tap(Middle(*restart));
    StartLevel();
    Tap(Middle(*restart));
    StartLevel();
    EXPECT_TRUE(RestartShown());
    EXPECT_EQ(GameManager::LevelFinished.Count(), 2u); // the default handler and the window's one
    game->GoToResult(true, 1);
    EXPECT_FALSE(RestartShown());
}

TEST_F(Gameplay, TheVibrationButtonTogglesTheSavedFlagWithItsTextAndTint) {
    Boot();
    EXPECT_EQ(VibrationText(), "Vibration: On");
    EXPECT_EQ(VibrationTint(), Color(0, 1, 0, 1));
    Tap(Middle(*vibration));
    EXPECT_FALSE(game->VibrationEnabled());
    EXPECT_EQ(VibrationText(), "Vibration: Off");
    EXPECT_EQ(VibrationTint(), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(KeyValueStore::Device().GetInt(GameManager::vibrationKey, -1), 0);
    Tap(Middle(*vibration));
    EXPECT_TRUE(game->VibrationEnabled());
    EXPECT_EQ(VibrationText(), "Vibration: On");
    EXPECT_EQ(VibrationTint(), Color(0, 1, 0, 1));
    EXPECT_EQ(KeyValueStore::Device().GetInt(GameManager::vibrationKey, -1), 1);
    EXPECT_FALSE(KeyValueStore::Device().HasPendingChanges());
}

TEST_F(Gameplay, AStoredOffFlagStartsTheWindowShowingOffInGrey) {
    KeyValueStore::Device().SetInt(GameManager::vibrationKey, 0);
    Boot();
    EXPECT_EQ(VibrationText(), "Vibration: Off");
    EXPECT_EQ(VibrationTint(), Color(0.5f, 0.5f, 0.5f, 1));
}

TEST_F(Gameplay, TheDebugButtonsEndTheLevelOnlyWhileTheWindowIsOpen) {
    Boot();
    std::vector<bool> finishes;
    GameManager::LevelFinished.Add([&](bool win, int place, int) {
        EXPECT_EQ(place, 1);
        finishes.push_back(win);
    });
    StartLevel();
    Tap(Middle(*debugLose));
    EXPECT_EQ(finishes, std::vector<bool>{false});
    EXPECT_FALSE(game->Won());
    EXPECT_FALSE(CanvasOn(*gameplay));
    debugWin->Press(); // as a click would, while the window is closed
    debugLose->Press();
    EXPECT_EQ(finishes, std::vector<bool>{false});
    game->GoToGamePlay();
    LevelLoaded(); // the next level's crowd registers: that level can end again
    debugWin->Press();
    EXPECT_EQ(finishes, (std::vector<bool>{false, true}));
}

TEST_F(Gameplay, WithoutDebugControlsTheDebugButtonsAreHiddenYetStillWired) {
    DebugControls::SetShown(false); // a player's run: no --debug
    Boot();
    int finishes = 0;
    GameManager::LevelFinished.Add([&](bool, int, int) { ++finishes; });
    StartLevel();
    EXPECT_FALSE(debugWin->Owner().ActiveSelf());
    EXPECT_FALSE(debugLose->Owner().ActiveSelf());
    Tap(Middle(*debugWin)); // nothing to hit there
    EXPECT_EQ(finishes, 0);
    EXPECT_TRUE(CanvasOn(*gameplay));
    // The window wired them when it opened, as it always does.
    EXPECT_EQ(debugWin->onClick.ListenerCount(), 1u);
    EXPECT_EQ(debugLose->onClick.ListenerCount(), 1u);
    debugWin->Owner().SetActive(true);
    Tap(Middle(*debugWin));
    EXPECT_EQ(finishes, 1);
}

} // namespace
