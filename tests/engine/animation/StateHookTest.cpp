// State hooks: entered and left on every way, one set of instances per animator, guarded.
#include "AnimationTestSupport.h"

#include <functional>
#include <stdexcept>

using namespace engine;
using namespace animtest;

namespace {

// Checks the short state name on entering and the layer-qualified one on leaving, so one
// AnimatorStateInfo has to answer to both forms. The expectations run inside the hook and count
// against whichever test is stepping the animator.
struct ExitLog : StateHook {
    int enters = 0;
    std::vector<float> exitTimes; ///< normalized time of the state when it was left
    std::vector<int> exitLayers;
    void OnStateEnter(Animator&, const AnimatorStateInfo& s, int) override {
        EXPECT_TRUE(s.IsName("Attack"));
        ++enters;
    }
    void OnStateExit(Animator&, const AnimatorStateInfo& s, int layer) override {
        EXPECT_TRUE(s.IsName("Base.Attack"));
        exitTimes.push_back(s.normalizedTime);
        exitLayers.push_back(layer);
    }
};
ENGINE_REGISTER_STATE_HOOK(ExitLog, "Tests.ExitLog")

struct Throwing : StateHook {
    // Entering is left to the base class, so an animator can reach the state normally and the
    // exception comes only when the state is left.
    void OnStateExit(Animator&, const AnimatorStateInfo&, int) override { throw std::runtime_error("hook failed"); }
};
ENGINE_REGISTER_STATE_HOOK(Throwing, "Tests.Throwing")

nlohmann::json HookedController(const char* hook = "Tests.ExitLog") {
    auto j = OneLayer({{"Idle", Clip(1, true)}, {"Attack", Clip(0.5f, false)}, {"Other", Clip(1, true)}});
    auto& attack = j["layers"][0]["states"][1];
    // The braces make a one-element array. The string has to equal a name registered for a hook,
    // as the macros above do.
    attack["hooks"] = {hook};
    attack["transitions"] = {{{"to", "Idle"}, {"exitTime", 1}, {"duration", 0.2}}}; // a 0.2 s fade
    return j;
}

Animator& MakeAnimator(const nlohmann::json& controller) {
    auto& a = SceneObject::Create("Enemy").AddComponent<Animator>();
    a.SetController(MakeController(controller));
    return a;
}

} // namespace

TEST(AnimatorStateHooks, ExitRunsOnEveryWayOfLeavingTheState) {
    struct Case {
        const char* way;
        std::function<void(Animator&)> leave;
        int stepsBefore, stepsAfter; ///< no exit yet after `stepsBefore`, one after `stepsAfter` more
        float exitTime;              ///< normalized time of Attack when it was left (0.04 a step)
        size_t laterExits = 1;       ///< exits once everything has settled
    };
    // Attack lasts 0.5 s and a step is 0.02 s, hence 0.04 a step. Four steps run before `leave`,
    // so the state stands at 0.16. A Play drops it there, while the 0.1 s cross-fade keeps it
    // running for five more steps: 0.16 + 5 * 0.04 = 0.36. The untouched case is left after 4 + 30
    // + 1 = 35 steps, at 1.4.
    const Case cases[] = {
        // The clip's end at step 25: its exit-time transition fades 0.2 s to Idle (10 steps), and
        // the state is left when that fade is done.
        {"end", [](Animator&) {}, 30, 1, 1.4f},
        {"cross-fade over it", [](Animator& a) { a.CrossFade("Other", 0.1f); }, 4, 1, 0.36f}, // 0.1 s fade
        {"play of another state", [](Animator& a) { a.Play("Other"); }, 0, 1, 0.16f},
        {"play of itself at a time", [](Animator& a) { a.Play("Attack", 0, 0.5f); }, 0, 1, 0.16f, 2},
        {"interrupting fade",
         [](Animator& a) {
             // The first fade gets one tick, which takes Attack from 0.16 to 0.20. The second fade
             // then interrupts it, and Attack is left at that time without advancing further.
             a.CrossFade("Other", 0.5f);
             World::Get().Tick(0.02);
             a.CrossFade("Idle", 0.5f);
         },
         0, 1, 0.2f},
    };
    for (const Case& k : cases) {
        Animator& a = MakeAnimator(HookedController());
        a.Play("Attack");
        Steps(4);
        auto* log = a.GetStateHook<ExitLog>(Animator::StringToHash("Attack"));
        ASSERT_NE(log, nullptr);
        EXPECT_EQ(log->enters, 1) << k.way;
        k.leave(a);
        Steps(k.stepsBefore);
        // With `stepsBefore` at 0 this shows that Play and CrossFade call no hook themselves; the
        // exit comes with the next step.
        EXPECT_TRUE(log->exitTimes.empty()) << k.way;
        Steps(k.stepsAfter);
        ASSERT_EQ(log->exitTimes.size(), 1u) << k.way;
        EXPECT_NEAR(log->exitTimes[0], k.exitTime, 1e-3f) << k.way;
        EXPECT_EQ(log->exitLayers[0], 0) << k.way;
        // Long enough for a restarted Attack to leave again: from 0.5 it needs 13 steps to reach
        // its end and 10 more for the fade to Idle, which gives the second exit of that case.
        Steps(40);
        EXPECT_EQ(log->exitTimes.size(), k.laterExits) << k.way;
        // The next case starts in an empty world; `a` and `log` belong to this round only.
        World::Get().Reset();
    }
}

TEST(AnimatorStateHooks, EachAnimatorHasItsOwnInstances) {
    Animator& a = MakeAnimator(HookedController());
    Animator& b = MakeAnimator(HookedController());
    int attack = Animator::StringToHash("Base.Attack");
    auto* la = a.GetStateHook<ExitLog>(attack);
    auto* lb = b.GetStateHook<ExitLog>(attack);
    ASSERT_NE(la, nullptr);
    ASSERT_NE(lb, nullptr);
    EXPECT_NE(la, lb);
    // Idle lists no hooks, so the lookup gives null, not the instance that belongs to Attack.
    EXPECT_EQ(a.GetStateHook<ExitLog>(Animator::StringToHash("Idle")), nullptr);
    a.Play(attack);
    Steps(2);
    a.Play("Idle");
    Steps(1);
    EXPECT_EQ(la->exitTimes.size(), 1u);
    EXPECT_TRUE(lb->exitTimes.empty());
    // `b` never played Attack, so its instance must have seen neither the enter nor the exit of
    // `a`.
    EXPECT_EQ(lb->enters, 0);
}

TEST(AnimatorStateHooks, AThrowingHookIsLoggedAndTheStepGoesOn) {
    Animator& a = MakeAnimator(HookedController("Tests.Throwing"));
    a.Play("Attack");
    Steps(2);
    // Starts after Attack has been entered, so only messages from the step that leaves it are
    // counted.
    LogCapture log;
    a.Play("Other");
    Steps(1);
    EXPECT_EQ(log.Count(LogLevel::Error, "hook failed"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "OnStateExit"), 1);
    // The exception must not undo the change of state that was under way when the hook ran.
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Other"));
}

TEST(AnimatorStateHooks, PlayFromAnExitHookTakesEffectAtTheNextEvaluation) {
    struct Replay : StateHook {
        void OnStateExit(Animator& a, const AnimatorStateInfo&, int) override { a.Play("Other"); }
    };
    // A static local registers the name once per process, even when the test is repeated, and
    // keeps the result for the assertion below.
    static const bool registered = StateHookRegistry::Register(
        "Tests.Replay", []() -> std::unique_ptr<StateHook> { return std::make_unique<Replay>(); });
    ASSERT_TRUE(registered);
    Animator& a = MakeAnimator(HookedController("Tests.Replay"));
    a.Play("Attack");
    Steps(2);
    a.Play("Idle");
    Steps(1);
    // The hook asks for Other while the change to Idle is being evaluated. That request waits, so
    // this step still ends in Idle and the next one moves on to Other.
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    Steps(1);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Other"));
}
