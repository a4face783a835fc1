// The result screen: the layout of the outcome with its particles and score line, one continue
// button, and the result camera (and with hideGameplay the gameplay camera) switched with it.
#include "GameUiFixture.h"

using namespace gameui;

namespace {

struct Result : GameUi {
    // An empty list counts as all playing here and as none playing in the next helper, so the
    // answers speak only for the systems the fixture put in the list.
    bool AllPlaying(const std::vector<ParticleSystem*>& systems) const {
        for (auto* p : systems)
            if (!p->IsPlaying()) return false;
        return true;
    }
    bool NonePlaying(const std::vector<ParticleSystem*>& systems) const {
        for (auto* p : systems)
            if (p->IsPlaying()) return false;
        return true;
    }
    // Needs Boot first. The loaded level brings up the menu and the tap dismisses it and starts
    // play, so the result arrives from a running level. The place passed is 1, which is the number
    // the score line ends with.
    void PlayAndEnd(bool win) {
        LevelLoaded();
        Tap(kOpenSpace);
        game->GoToResult(win, 1);
    }
};

// The parameter is the outcome, true for a win. It picks the holder, particles, button and next
// level the test expects.
struct Outcome : Result, ::testing::WithParamInterface<bool> {};

TEST_P(Outcome, ShowsItsLayoutParticlesAndScoreAndOnlyItsButtonContinues) {
    const bool win = GetParam();
    Boot();
    PlayAndEnd(win);
    ASSERT_TRUE(CanvasOn(*result));
    EXPECT_TRUE(resultCamera->Enabled());
    EXPECT_EQ(winHolder->ActiveSelf(), win);
    EXPECT_EQ(loseHolder->ActiveSelf(), !win);
    EXPECT_TRUE(AllPlaying(win ? winParticles : loseParticles));
    EXPECT_TRUE(NonePlaying(win ? loseParticles : winParticles));
    EXPECT_EQ(result->_scoreTextHolder->GetText(), "score 1");

    Button* other = win ? result->_loseButton.Get() : result->_winButton.Get();
    Button* mine = win ? result->_winButton.Get() : result->_loseButton.Get();
    const size_t before = loads.size();
    // Press skips the hit test that a tap goes through, so it reaches the other outcome's button
    // directly. The unchanged load count and the open window show that it has no effect.
    other->Press();
    EXPECT_EQ(loads.size(), before);
    EXPECT_TRUE(CanvasOn(*result));
    Tap(Middle(*mine));
    EXPECT_EQ(loads.size(), before + 1);
    EXPECT_FALSE(CanvasOn(*result));
    EXPECT_FALSE(resultCamera->Enabled());
    EXPECT_TRUE(CanvasOn(*gameplay));
    mine->Press(); // a second press: the listener went with the window
    EXPECT_EQ(loads.size(), before + 1);
    // A loss replays the level; a win moves on.
    EXPECT_EQ(loads.back(), win ? "Level_1" : "Level_0");
}

INSTANTIATE_TEST_SUITE_P(WinAndLoss, Outcome, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "Won" : "Lost"); });

TEST_F(Result, TheScoreLineUsesTheConfiguredWords) {
    // Set before Boot, so the window already has the word when the level ends. The line is the
    // word, a space and the place: "Place" and 1 give "Place 1".
    configureResult = [](Window_Result& r) { r._scoreText = "Place"; };
    Boot();
    PlayAndEnd(true);
    EXPECT_EQ(result->_scoreTextHolder->GetText(), "Place 1");
}

TEST_F(Result, ClosedAtStartTheResultCameraIsOffAndTheOverlaySetupStays) {
    Boot();
    EXPECT_FALSE(resultCamera->Enabled());
    EXPECT_TRUE(gameplayCamera->Enabled());
    // Without hideGameplay the result camera is an overlay on the gameplay camera's stack, hence
    // the one entry there.
    EXPECT_EQ(cameras->ResultCameraData()->renderType, CameraRenderType::Overlay);
    EXPECT_EQ(cameras->GameplayCameraData()->cameraStack.size(), 1u);
    PlayAndEnd(true);
    EXPECT_TRUE(gameplayCamera->Enabled()); // the result draws over the level
}

TEST_F(Result, HideGameplayTurnsTheGameplayCameraOffExactlyWhileOpen) {
    configureResult = [](Window_Result& r) { r.hideGameplay = true; };
    Boot();
    // With hideGameplay the result camera is a base camera outside any stack, so it does not
    // depend on the gameplay camera, which goes off while the result is open.
    EXPECT_TRUE(cameras->GameplayCameraData()->cameraStack.empty());
    EXPECT_EQ(cameras->ResultCameraData()->renderType, CameraRenderType::Base);
    EXPECT_TRUE(gameplayCamera->Enabled());
    PlayAndEnd(false);
    EXPECT_FALSE(gameplayCamera->Enabled());
    EXPECT_TRUE(resultCamera->Enabled());
    Tap(Middle(*result->_loseButton));
    EXPECT_TRUE(gameplayCamera->Enabled());
    EXPECT_FALSE(resultCamera->Enabled());
}

TEST_F(Result, OverGameplayTheGameplayWindowStaysOpenBelow) {
    configureGame = [](GameManager& g) { g._showResultOverGamePlay = true; };
    Boot();
    PlayAndEnd(true);
    EXPECT_TRUE(CanvasOn(*result));
    EXPECT_TRUE(CanvasOn(*gameplay));
    Tap(Middle(*result->_winButton));
    EXPECT_FALSE(CanvasOn(*result));
    EXPECT_EQ(loads.back(), "Level_1");
}

} // namespace
