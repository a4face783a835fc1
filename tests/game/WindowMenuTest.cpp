// The start menu waits over the level for one tap anywhere on the touch surface, then starts play.
#include "GameUiFixture.h"

#include <nlohmann/json.hpp>

using namespace gameui;

namespace {

/// A looping prompt animation: the prompt's alpha pulses 1 → 0.2 → 1 over a second.
std::shared_ptr<AnimatorController> PulsingPrompt() {
    nlohmann::json clip = {{"length", 1}, {"loop", true}, {"events", nlohmann::json::array()}};
    clip["properties"] = {
        {{"path", "TapPrompt"}, {"property", "CanvasRenderer.alpha"}, {"keys", {{0, 1}, {0.5, 0.2}, {1, 1}}}}};
    nlohmann::json controller = {{"layers", {{{"name", "Base"}, {"states", {{{"name", "Pulse"}, {"motion", clip}}}}}}}};
    std::string error;
    auto c = AnimatorController::FromJson(controller, "menu prompt", error);
    EXPECT_TRUE(c) << error;
    return c;
}

struct Menu : GameUi {
    int starts = 0;
    void BootAndWait() {
        Boot();
        GameManager::LevelStarted.Add([this](int) { ++starts; });
        log.Clear();
        LevelLoaded(); // the menu rule shows the menu
    }
    float PromptAlpha() const { return prompt->Owner().GetComponent<CanvasRenderer>()->GetAlpha(); }
};

TEST_F(Menu, AScriptedTapThroughTheEventSystemHidesTheMenuAndStartsPlayOnce) {
    BootAndWait();
    EXPECT_TRUE(CanvasOn(*menu));
    EXPECT_EQ(Lines("[WindowSystem] Show"), 1);
    EXPECT_TRUE(promptAnimator->Enabled());
    Frame();
    EXPECT_EQ(starts, 0); // nothing starts without the tap

    Tap(kOpenSpace);
    EXPECT_EQ(Lines("Lvl started 0"), 1);
    EXPECT_EQ(Lines("[WindowSystem] Hide"), 1);
    EXPECT_FALSE(CanvasOn(*menu));
    EXPECT_FALSE(promptAnimator->Enabled());
    EXPECT_EQ(starts, 1);
    // The manager still records it open: only a later non-additive show closes it.
    EXPECT_EQ(menu->state, WindowStates::enabled);

    Tap(kOpenSpace);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(Lines("[WindowSystem] Hide"), 1);
}

TEST_F(Menu, ShowingItAgainWhileItsRecordIsOpenAddsNoSecondTap) {
    BootAndWait();
    Tap(kOpenSpace);
    log.Clear();
    windows->Show(Windows::Menu, true);
    EXPECT_EQ(Lines("[WindowSystem] Show"), 0);
    EXPECT_FALSE(CanvasOn(*menu));
    Tap(kOpenSpace);
    EXPECT_EQ(starts, 1);
}

TEST_F(Menu, TheNextNonAdditiveShowClosesItAgainAndTheNextLevelReopensIt) {
    BootAndWait();
    Tap(kOpenSpace);
    log.Clear();
    game->GoToResult(true, 1); // the result replaces the other windows
    EXPECT_EQ(Lines("[WindowSystem] Hide"), 1);
    EXPECT_EQ(menu->state, WindowStates::disabled);

    game->GoToGamePlay();
    ASSERT_FALSE(loads.empty());
    EXPECT_EQ(loads.back(), "Level_1");
    LevelLoaded();
    EXPECT_TRUE(CanvasOn(*menu));
    EXPECT_TRUE(promptAnimator->Enabled());
    Tap(kOpenSpace);
    EXPECT_EQ(Lines("Lvl started 1"), 1);
    EXPECT_EQ(starts, 2);
}

TEST_F(Menu, OnlyTheMenuWritesWindowSystemLinesSoTheyCountItsOpeningsAndClosings) {
    // Every line carrying the tag, whatever follows it: the manager's switching writes none.
    auto tagged = [&] {
        std::vector<std::string> out;
        for (auto& e : log.Entries())
            if (e.text.find("[WindowSystem]") != std::string::npos) out.push_back(e.text);
        return out;
    };
    using Lines = std::vector<std::string>;
    BootAndWait();
    EXPECT_EQ(tagged(), (Lines{"[WindowSystem] Show"}));
    windows->Show(Windows::Menu, true); // its record is still open: nothing
    EXPECT_EQ(tagged().size(), 1u);
    Tap(kOpenSpace);
    game->GoToResult(true, 1); // closes the menu's record: its second Hide
    game->GoToGamePlay();      // switches the gameplay and result windows only
    EXPECT_EQ(tagged(), (Lines{"[WindowSystem] Show", "[WindowSystem] Hide", "[WindowSystem] Hide"}));
}

TEST_F(Menu, WithoutHideByTapItOpensAndAnimatesButNoTapStartsPlay) {
    configureMenu = [](Window_Menu& m) { m._hideByTap = false; };
    BootAndWait();
    EXPECT_EQ(Lines("[WindowSystem] Show"), 1);
    EXPECT_TRUE(promptAnimator->Enabled());
    Tap(kOpenSpace);
    EXPECT_EQ(starts, 0);
    EXPECT_TRUE(CanvasOn(*menu));
}

TEST_F(Menu, ThePromptAnimatesOnlyWhileTheMenuWaits) {
    configureMenu = [](Window_Menu& m) { m.animator->SetController(PulsingPrompt()); };
    BootAndWait();
    World::Get().Tick(0.25);
    const float waiting = PromptAlpha();
    EXPECT_LT(waiting, 0.95f); // fading toward 0.2
    Tap(kOpenSpace);
    const float stopped = PromptAlpha();
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(PromptAlpha(), stopped);
}

TEST_F(Menu, ATapOnAButtonAboveTheSurfaceIsNotATapOnTheSurface) {
    BootAndWait();
    Tap(Middle(*vibration));
    EXPECT_EQ(starts, 0);
    EXPECT_TRUE(CanvasOn(*menu));
}

} // namespace
