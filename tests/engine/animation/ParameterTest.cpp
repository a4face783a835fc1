// Parameters: set and get, damping, unknown names, and the transitions they drive.
#include "AnimationTestSupport.h"

using namespace engine;
using namespace animtest;

namespace {

// Takes the controller by value and returns the changed copy, replacing any "parameters" it had.
// The defaults matter to the tests: Velocity 0.5 lies below the threshold of 1 used later, Armed
// starts true, and Hit has no default and reads as false.
nlohmann::json WithParameters(nlohmann::json controller) {
    controller["parameters"] = {
        {{"name", "Velocity"}, {"type", "float"}, {"default", 0.5}},
        {{"name", "Count"}, {"type", "int"}, {"default", 3}},
        {{"name", "Armed"}, {"type", "bool"}, {"default", true}},
        {{"name", "Hit"}, {"type", "trigger"}},
        {{"name", "Rate"}, {"type", "float"}, {"default", 1}},
    };
    return controller;
}

// Hands back just the component. Tests that need its object, to add a Damper or a Recorder, go
// through Owner().
Animator& MakeAnimator(const nlohmann::json& controller) {
    auto& a = SceneObject::Create("Character").AddComponent<Animator>();
    a.SetController(MakeController(controller));
    return a;
}

/// Sets a damped float every fixed step, as a mover does from its OnFixedStep.
struct Damper : Component {
    // Hashed once per component, so the step does not have to look the name up from a string.
    int id = Animator::StringToHash("Velocity");
    float target = 1;
    std::vector<float> values;
    void OnFixedStep() override {
        auto* a = GetComponent<Animator>();
        // The last two arguments are the damping time and the time since the previous call. Each
        // call covers part of the way to the target, so the value arrives only if this runs again
        // every step.
        a->SetFloat(id, target, 0.1f, Time::DeltaTime());
        // Read back right after the set, so values holds one sample per fixed step for the test to
        // check in order.
        values.push_back(a->GetFloat(id));
    }
};

} // namespace

// Writes by hash are read by name and the other way round, which shows that both reach the same
// parameter. GetBool also reads a trigger, as true from SetTrigger until it is reset or consumed.
TEST(AnimatorParameters, DefaultsSetAndGetByNameOrHash) {
    Animator& a = MakeAnimator(WithParameters(OneLayer({{"Idle", Clip(1, true)}})));
    EXPECT_FLOAT_EQ(a.GetFloat("Velocity"), 0.5f);
    EXPECT_EQ(a.GetInteger("Count"), 3);
    EXPECT_TRUE(a.GetBool("Armed"));
    EXPECT_FALSE(a.GetBool("Hit"));
    a.SetFloat(Animator::StringToHash("Velocity"), 2.5f);
    a.SetInteger("Count", -4);
    a.SetBool("Armed", false);
    a.SetTrigger("Hit");
    EXPECT_FLOAT_EQ(a.GetFloat("Velocity"), 2.5f);
    EXPECT_EQ(a.GetInteger(Animator::StringToHash("Count")), -4);
    EXPECT_FALSE(a.GetBool("Armed"));
    EXPECT_TRUE(a.GetBool("Hit"));
    a.ResetTrigger("Hit");
    EXPECT_FALSE(a.GetBool("Hit"));
}

TEST(AnimatorParameters, UnknownOrMistypedParameterWarnsOnceAndChangesNothing) {
    Animator& a = MakeAnimator(WithParameters(OneLayer({{"Idle", Clip(1, true)}})));
    // Starts capturing after the animator is built, so messages from loading the controller stay
    // out of the counts.
    LogCapture log;
    for (int i = 0; i < 3; ++i) a.SetFloat("Nope", 1);
    // Reading an unknown name gives 0 and adds no second warning: three sets and this read
    // together log one.
    EXPECT_EQ(a.GetFloat("Nope"), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning, "does not exist"), 1);
    // Count is an int, so both float writes are dropped and it keeps its default of 3. The pair
    // logs a single warning.
    a.SetFloat("Count", 9);
    a.SetFloat("Count", 9);
    EXPECT_EQ(a.GetInteger("Count"), 3);
    EXPECT_EQ(log.Count(LogLevel::Warning, "is a int, not a float"), 1);
}

TEST(AnimatorParameters, DampedFloatConvergesWithoutOvershoot) {
    Animator& a = MakeAnimator(WithParameters(OneLayer({{"Idle", Clip(1, true)}})));
    auto& d = a.Owner().AddComponent<Damper>();
    // The overload without damping takes effect at once, replacing the default 0.5, so the curve
    // starts from exactly 0.
    a.SetFloat("Velocity", 0);
    Steps(25); // half a second, five damping times
    ASSERT_EQ(d.values.size(), 25u);
    EXPECT_GT(d.values[0], 0);
    EXPECT_LT(d.values[0], 0.5f); // damped: not there in one step
    // Each sample must be no lower than the one before and no higher than the target, which rules
    // out both wobble and overshoot.
    for (size_t i = 1; i < d.values.size(); ++i) {
        EXPECT_GE(d.values[i], d.values[i - 1]);
        EXPECT_LE(d.values[i], 1.0f);
    }
    EXPECT_NEAR(d.values.back(), 1.0f, 0.05f);
    Steps(25);
    EXPECT_NEAR(a.GetFloat("Velocity"), 1.0f, 1e-3f);
    d.target = -1; // and back the other way
    Steps(50);
    EXPECT_NEAR(a.GetFloat("Velocity"), -1.0f, 1e-3f);
    // The minimum is taken over every sample since the start, so even a single step past -1 on the
    // way down would show.
    EXPECT_GE(*std::min_element(d.values.begin(), d.values.end()), -1.0f);
}

TEST(AnimatorParameters, ConditionsDriveTransitionsAndTriggersAreConsumed) {
    auto j = WithParameters(OneLayer(
        {{"Idle", Clip(1, true)}, {"Run", Clip(1, true)}, {"Hurt", Clip(0.2f, false)}, {"Count3", Clip(1, true)}}));
    auto& states = j["layers"][0]["states"];
    // All conditions of one transition must hold together: Run needs Velocity above 1 and Armed
    // set. A condition without a mode passes when the bool or trigger is true. With the defaults
    // (Velocity 0.5, Hit unset, Count 3) none of the three holds, so Idle stays.
    states[0]["transitions"] = {
        {{"to", "Hurt"}, {"conditions", {{{"parameter", "Hit"}}}}},
        {{"to", "Run"},
         {"conditions",
          {{{"parameter", "Velocity"}, {"mode", "greater"}, {"threshold", 1}}, {{"parameter", "Armed"}}}}},
        {{"to", "Count3"}, {"conditions", {{{"parameter", "Count"}, {"mode", "equals"}, {"threshold", 4}}}}},
    };
    states[1]["transitions"] = {
        {{"to", "Idle"}, {"conditions", {{{"parameter", "Velocity"}, {"mode", "less"}, {"threshold", 1}}}}}};
    // No condition here, just the exit time: Hurt is a 0.2 s clip that does not loop, so it leaves
    // after one full play, ten steps of 0.02 s.
    states[2]["transitions"] = {{{"to", "Idle"}, {"exitTime", 1}}};
    Animator& a = MakeAnimator(j);
    Steps(2);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    a.SetFloat("Velocity", 2);
    Steps(1);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Run"));
    a.SetFloat("Velocity", 0);
    Steps(1);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    // Velocity is back at 0 and Count is still 3, so Hit is the one way out of Idle at this point.
    a.SetTrigger("Hit");
    Steps(1);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Hurt"));
    EXPECT_FALSE(a.GetBool("Hit")); // consumed by the transition
    Steps(10);                      // 0.2 s: Hurt ends and returns to Idle, which stays
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    a.SetInteger("Count", 4);
    Steps(1);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Count3"));
}

TEST(AnimatorParameters, LoopingExitTimeFiresAtEachCycleOnlyWhenConditionsHold) {
    auto j = WithParameters(OneLayer({{"Walk", Clip(1, true)}, {"Stop", Clip(1, true)}}));
    j["layers"][0]["states"][0]["transitions"] = {
        {{"to", "Stop"}, {"exitTime", 0.5}, {"conditions", {{{"parameter", "Armed"}, {"mode", "ifNot"}}}}}};
    Animator& a = MakeAnimator(j);
    Steps(30); // past 0.5 with Armed set: stays
    // The time is now 0.6 s, already past the exit point. Clearing Armed must not fire the
    // transition late, because the exit time counts at the moment it is crossed.
    a.SetBool("Armed", false);
    Steps(30); // 1.2 s: the next 0.5 is at 1.5
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Walk"));
    // 76 steps in all, or 1.52 s, which has just crossed 1.5 with Armed cleared.
    Steps(16);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Stop"));
}

TEST(AnimatorParameters, SpeedMultiplierAndCycleOffsetParameters) {
    auto j = WithParameters(OneLayer({{"Attack", Clip(1, true, {{0.5f, "Mark"}})}}));
    j["layers"][0]["states"][0]["speedParameter"] = "Rate";
    j["layers"][0]["states"][0]["cycleOffsetParameter"] = "Velocity"; // 0.5, read at entry
    Animator& a = MakeAnimator(j);
    auto& r = a.Owner().AddComponent<Recorder>();
    // Set before the first step, so the doubled rate applies to the whole run.
    a.SetFloat("Rate", 2);
    Steps(10);
    auto info = a.GetCurrentAnimatorStateInfo(0);
    // Ten steps are 0.2 s, and at rate 2 that is 0.4 of the 1 s clip. The offset of 0.5 is not
    // part of the reported time; the clip itself is sampled from 0.5 to 0.9, so it does not come
    // round to the mark again.
    EXPECT_NEAR(info.normalizedTime, 0.4f, 1e-4f);
    EXPECT_FLOAT_EQ(info.speed, 2);
    // Shifted by half a cycle, the event at 0.5 fired right at entry.
    EXPECT_EQ(r.events.size(), 1u);
}

TEST(AnimatorParameters, LayerWeightsClampAndTheFirstLayerStaysWhole) {
    auto j = OneLayer({{"Idle", Clip(1, true)}});
    j["layers"].push_back({{"name", "Upper"}, {"weight", 0.25}, {"states", {{{"name", "Empty"}}}}});
    Animator& a = MakeAnimator(j);
    EXPECT_EQ(a.LayerCount(), 2);
    EXPECT_EQ(a.GetLayerIndex("Upper"), 1);
    EXPECT_FLOAT_EQ(a.GetLayerWeight(1), 0.25f);
    // Weights above 1 are cut to 1. Layer 0 ignores the call below and keeps its full weight, and
    // an index past the last layer changes nothing but logs a warning.
    a.SetLayerWeight(1, 3);
    EXPECT_FLOAT_EQ(a.GetLayerWeight(1), 1);
    a.SetLayerWeight(0, 0);
    EXPECT_FLOAT_EQ(a.GetLayerWeight(0), 1);
    LogCapture log;
    a.SetLayerWeight(5, 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "no layer 5"), 1);
}
