// Plays and cross-fades: alternation, events across fades and loop wraps, fade lengths, and what
// playing or fading the current or a mid-fade state does.
#include "AnimationTestSupport.h"

#include <cmath>

using namespace engine;
using namespace animtest;

namespace {

// Drives an Animator through small JSON controllers and checks states, normalized times and
// recorded events after an exact number of steps. Make puts an Animator and a Recorder on one
// object, a test starts a play or fade, and Steps advances the whole world by 0.02 s at a time. In
// a 1 s clip at normal speed the normalized time equals the seconds played, so 10 steps read as
// 0.2. The expected numbers hang on that step length.
struct Character {
    SceneObject* object;
    Animator* animator;
    Recorder* recorder;
};

// The returned pointers refer to objects held by the world, so they must not be used after
// World::Reset.
Character Make(const nlohmann::json& controller) {
    auto& o = SceneObject::Create("Character");
    auto& a = o.AddComponent<Animator>();
    a.SetController(MakeController(controller));
    auto& r = o.AddComponent<Recorder>();
    return {&o, &a, &r};
}

// Both attacks send the same event, "Shoot". The third value is its text parameter, which the
// Recorder prefers to the name, so the record tells which attack fired.
nlohmann::json Attacks() {
    return OneLayer({{"Idle", Clip(1, true)},
                     {"Attack0", Clip(0.5f, false, {{0.2f, "Shoot", "Attack0"}})},
                     {"Attack1", Clip(0.5f, false, {{0.2f, "Shoot", "Attack1"}})}});
}

} // namespace

TEST(AnimatorCrossFade, SixCrossFadesAlternateAndEachStateShootsOnce) {
    Character c = Make(Attacks());
    Steps(1);
    std::vector<std::string> expected;
    for (int i = 0; i < 6; ++i) {
        const char* state = i % 2 == 0 ? "Attack0" : "Attack1";
        c.animator->CrossFade(state, 0.2f); // 0.1 s: a fifth of the attack's 0.5 s
        Steps(1);
        EXPECT_TRUE(c.animator->IsInTransition(0)) << i;
        EXPECT_TRUE(c.animator->GetNextAnimatorStateInfo(0).IsName(state)) << i;
        // With the step above this makes 15 steps, 0.3 s, which is short of the attack's 0.5 s:
        // the next fade starts while this attack is still playing.
        Steps(14); // 0.3 s in all: the fade is over and the shot at 0.2 s has come
        expected.push_back(state);
        EXPECT_FALSE(c.animator->IsInTransition(0)) << i;
        EXPECT_TRUE(c.animator->GetCurrentAnimatorStateInfo(0).IsName(std::string("Base.") + state)) << i;
        // Comparing the whole record each round catches a shot that is missing, doubled or out of
        // order; after the second round it must be Attack0, Attack1.
        EXPECT_EQ(c.recorder->events, expected) << "after cross-fade " << i;
    }
}

TEST(AnimatorCrossFade, LoopingEventsFireOncePerCycleAcrossWraps) {
    auto controller = OneLayer({{"Run", Clip(1, true, {{0.0f, "start"}, {0.5f, "half"}, {1.0f, "end"}})}});
    // Each step advances 3.7 * 0.02 = 0.074 of a cycle, which doesn't divide 1 evenly, so wraps
    // fall inside steps.
    controller["layers"][0]["states"][0]["speed"] = 3.7; // steps land at odd places in the cycle
    Character c = Make(controller);
    Steps(155);
    // Normalized time keeps counting past 1: 155 * 0.074 = 11.47. That gives 12 starts (at 0 to
    // 11) and 11 halves (at 0.5 to 10.5).
    float t = c.animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    ASSERT_NEAR(t, 3.7f * 155 * 0.02f, 1e-3f);
    // "start" and "end" are the same instant of a loop: both fire at entry and at every wrap.
    int starts = static_cast<int>(std::floor(t)) + 1, halves = static_cast<int>(std::floor(t - 0.5f)) + 1;
    auto count = [&](const std::string& n) {
        return std::count(c.recorder->events.begin(), c.recorder->events.end(), n);
    };
    EXPECT_EQ(count("start"), starts);
    EXPECT_EQ(count("end"), starts);
    EXPECT_EQ(count("half"), halves);
    ASSERT_GE(c.recorder->events.size(), 4u);
    EXPECT_EQ(c.recorder->events[0], "start");
    // Index 2, because "start" and "end" both fire at entry and fill the first two places.
    EXPECT_EQ(c.recorder->events[2], "half");
}

TEST(AnimatorCrossFade, FadingOutStateIsMutedWhileTheIncomingOneFires) {
    Character c =
        Make(OneLayer({{"A", Clip(1, false, {{0.5f, "A-late"}})}, {"B", Clip(1, false, {{0.05f, "B-early"}})}}));
    Steps(10);                        // A at 0.2 s
    c.animator->CrossFade("B", 0.5f); // 0.5 s fade: A passes 0.5 s while fading out
    // A reaches its event 15 steps into a fade of 25, so the event falls due while A is still part
    // of the fade and must stay silent.
    Steps(30);
    EXPECT_EQ(c.recorder->events, std::vector<std::string>{"B-early"});
}

TEST(AnimatorCrossFade, NormalizedFadeLengthIsMeasuredAgainstTheDestination) {
    Character c = Make(OneLayer({{"Short", Clip(1, true)}, {"Long", Clip(2, true)}}));
    Steps(1);
    c.animator->CrossFade("Long", 0.25f); // a quarter of Long's 2 s: 0.5 s, 25 steps
    // Stops one step short, at 0.48 s, so that the next single step pins the end of the fade
    // exactly.
    Steps(24);
    EXPECT_TRUE(c.animator->IsInTransition(0));
    Steps(1);
    EXPECT_FALSE(c.animator->IsInTransition(0));
    // Long has played since the fade began: 0.5 s of its 2 s is 0.25.
    EXPECT_NEAR(c.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-4f);

    // Here the length is in seconds, so 0.1 takes 5 steps.
    c.animator->CrossFadeInFixedTime(Animator::StringToHash("Short"), 0.1f);
    Steps(4);
    EXPECT_TRUE(c.animator->IsInTransition(0));
    Steps(1);
    EXPECT_FALSE(c.animator->IsInTransition(0));
}

TEST(AnimatorCrossFade, CrossFadingTheCurrentStateRestartsIt) {
    Character c = Make(OneLayer({{"A", Clip(1, true, {{0.1f, "A"}})}}));
    Steps(30);
    EXPECT_EQ(c.recorder->events.size(), 1u);
    // The state fades into a second instance of itself, which counts from 0 while the old one
    // plays on from 0.6.
    c.animator->CrossFade("A", 0.2f);
    Steps(1);
    EXPECT_TRUE(c.animator->IsInTransition(0));
    EXPECT_NEAR(c.animator->GetNextAnimatorStateInfo(0).normalizedTime, 0.02f, 1e-4f);
    Steps(9);
    EXPECT_FALSE(c.animator->IsInTransition(0));
    EXPECT_NEAR(c.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-4f);
    // The old instance only got from 0.6 to 0.8, so the second event can't be its own.
    EXPECT_EQ(c.recorder->events.size(), 2u); // the restarted instance passed 0.1 again
}

TEST(AnimatorCrossFade, FadeToTheStateAlreadyFadingInKeepsTheFade) {
    Character c = Make(OneLayer({{"A", Clip(1, true)}, {"B", Clip(1, true)}}));
    Steps(1);
    c.animator->CrossFade("B", 0.2f); // 10 steps
    Steps(5);
    // Had this restarted the fade, five more steps would leave it half done with B at 0.1 instead
    // of 0.2.
    c.animator->CrossFade("B", 0.2f);
    Steps(5);
    EXPECT_FALSE(c.animator->IsInTransition(0));
    EXPECT_NEAR(c.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-4f);
}

TEST(AnimatorCrossFade, InterruptingAFadeDropsTheOldSource) {
    Character c = Make(OneLayer({{"A", Clip(1, true)}, {"B", Clip(1, true)}, {"C", Clip(1, true)}}));
    Steps(1);
    c.animator->CrossFade("B", 0.5f);
    Steps(10);
    // B becomes the source and keeps its time, 0.2 plus the step below, although its own fade
    // still had 15 steps to go. A is gone at once.
    c.animator->CrossFade("C", 0.5f);
    Steps(1);
    EXPECT_TRUE(c.animator->GetCurrentAnimatorStateInfo(0).IsName("B"));
    EXPECT_TRUE(c.animator->GetNextAnimatorStateInfo(0).IsName("C"));
    EXPECT_NEAR(c.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.22f, 1e-4f);
    Steps(25);
    EXPECT_FALSE(c.animator->IsInTransition(0));
    EXPECT_TRUE(c.animator->GetCurrentAnimatorStateInfo(0).IsName("C"));
}

TEST(AnimatorPlay, PlayingTheCurrentStateKeepsItUnlessATimeIsGiven) {
    Character c = Make(OneLayer({{"A", Clip(1, true)}, {"B", Clip(1, true)}}));
    Steps(10);
    c.animator->Play("A");
    Steps(1);
    EXPECT_NEAR(c.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.22f, 1e-4f);
    // The -1 names no particular layer; it is there so that the time can follow. From 0.5 one step
    // leads to 0.52.
    c.animator->Play("A", -1, 0.5f);
    Steps(1);
    EXPECT_NEAR(c.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.52f, 1e-4f);
}

TEST(AnimatorPlay, PlayDuringAFadeEndsIt) {
    struct Case {
        const char* play;
        const char* current;
        float time;
    };
    // Playing the destination jumps to it with its time; playing the source cancels the fade;
    // another state starts from 0.
    for (Case k : {Case{"B", "B", 0.12f}, Case{"A", "A", 0.32f}, Case{"C", "C", 0.02f}}) {
        Character c = Make(OneLayer({{"A", Clip(1, true)}, {"B", Clip(1, true)}, {"C", Clip(1, true)}}));
        Steps(10);
        c.animator->CrossFade("B", 0.5f);
        Steps(5);
        // At this point A has played 15 steps (0.3) and B 5 (0.1). The next step adds 0.02, which
        // gives the 0.32 and 0.12 in the table.
        c.animator->Play(k.play);
        Steps(1);
        EXPECT_FALSE(c.animator->IsInTransition(0)) << k.play;
        EXPECT_TRUE(c.animator->GetCurrentAnimatorStateInfo(0).IsName(k.current)) << k.play;
        EXPECT_NEAR(c.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, k.time, 1e-4f) << k.play;
        // Clears this round's character, so the next one starts in an empty world.
        World::Get().Reset();
    }
}
