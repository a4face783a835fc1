// Root motion: blended locomotion moves the character the expected distance; turns, keyed loops,
// gravity weight; and a disabled animator hands out nothing at all.
#include "AnimationTestSupport.h"

using namespace engine;
using namespace animtest;

namespace {

// A looping clip with constant root velocity. The foot events sit at a quarter and three quarters
// of the length, so clips of different lengths have them at the same phase. The hips rise from 1
// to 1.1, which makes any evaluated pose visible in the bone.
nlohmann::json Moving(float length, Vec3 velocity, float gravity = 1) {
    auto c = Clip(length, true, {{0.25f * length, "FootL"}, {0.75f * length, "FootR"}});
    c["rootMotion"] = {{"velocity", {velocity.x, velocity.y, velocity.z}}};
    c["gravityWeight"] = gravity;
    c["bones"] = {{{"path", "Hips"}, {"position", {{0, 0, 1, 0}, {length, 0, 1.1, 0}}}}};
    return c;
}

/// Walk at 1 m/s (threshold 0) and run at 3 m/s (threshold 1), blended by "Speed".
nlohmann::json Locomotion(float runLength = 1) {
    // The clips carry gravity weights 1 and 0, so the blended weight falls as Speed rises. Only
    // the run's length can vary, which lets a test blend cycles of unequal length.
    nlohmann::json blend = {{"blend", "1d"},
                            {"parameter", "Speed"},
                            {"children",
                             {{{"motion", Moving(1, {0, 0, 1}, 1)}, {"threshold", 0}},
                              {{"motion", Moving(runLength, {0, 0, 3}, 0)}, {"threshold", 1}}}}};
    auto j = OneLayer({{"Locomotion", blend}});
    j["parameters"] = {{{"name", "Speed"}, {"type", "float"}}};
    return j;
}

struct Mover {
    SceneObject* object;
    Animator* animator;
    Recorder* recorder;
};

// Adds a Hips child because the Moving clips write to that bone, and a Recorder that counts the
// root motion calls and collects the events and IK layers.
Mover Make(const nlohmann::json& controller) {
    auto& o = SceneObject::Create("Character");
    auto& hips = SceneObject::Create("Hips");
    hips.GetTransform().SetParent(&o.GetTransform(), false);
    auto& a = o.AddComponent<Animator>();
    a.SetController(MakeController(controller));
    auto& r = o.AddComponent<Recorder>();
    r.move = true;
    return {&o, &a, &r};
}

} // namespace

TEST(AnimatorRootMotion, BlendedLocomotionMovesTheExpectedDistance) {
    struct Case {
        float speed, yaw, runLength;
        Vec3 expected; ///< after 1 s
    };
    // With equal lengths the distance is the plain mix of the speeds: at 0.5, half of 1 plus half
    // of 3 gives 2 m in one second. In the last row the clips run at 1.25 and 2.25 m/s, and their
    // mean is 1.75.
    const Case cases[] = {
        {0.0f, 0, 1, {0, 0, 1}},
        {0.5f, 0, 1, {0, 0, 2}},
        {1.0f, 0, 1, {0, 0, 3}},
        {0.5f, 90, 1, {2, 0, 0}}, // turned to face +X
        // Blend children keep step with each other over the blend's 0.8 s cycle: the walk plays
        // faster (1 / 0.8 m/s), the run slower (3 × 0.6 / 0.8 m/s), half each.
        {0.5f, 0, 0.6f, {0, 0, 1.75f}},
    };
    for (const Case& k : cases) {
        Mover m = Make(Locomotion(k.runLength));
        // Set before stepping, since the motion follows the character's facing: the clip's +Z
        // becomes +X at 90 degrees.
        m.object->GetTransform().SetEulerAngles({0, k.yaw, 0});
        m.animator->SetFloat("Speed", k.speed);
        Steps(50);
        Vec3 p = m.object->GetTransform().Position();
        EXPECT_NEAR(p.x, k.expected.x, 1e-3f) << k.speed << " " << k.yaw;
        EXPECT_NEAR(p.y, 0, 1e-5f);
        EXPECT_NEAR(p.z, k.expected.z, 1e-3f) << k.speed << " " << k.yaw;
        // The hook comes once per step, not once per blended clip.
        EXPECT_EQ(m.recorder->rootMotionCalls, 50);
        // Clears the scene so that the next case starts with a single new character at the origin.
        World::Get().Reset();
    }
}

TEST(AnimatorRootMotion, GravityWeightBlendsWithTheClips) {
    Mover m = Make(Locomotion());
    m.animator->SetFloat("Speed", 0.25f);
    Steps(1);
    // Walk has 0.75 of the blend with gravity weight 1 and run has 0.25 with weight 0, which makes
    // 0.75.
    EXPECT_NEAR(m.animator->GravityWeight(), 0.75f, 1e-5f);
}

TEST(AnimatorRootMotion, TurningAndKeyedLoopsAccumulate) {
    auto turn = Clip(1, true);
    turn["rootMotion"] = {{"velocity", {0, 0, 0}}, {"angularVelocity", 90}};
    auto keyed = Clip(1, true);
    // The keys are uneven on purpose for the count below: a full loop moves 1.5 but its first half
    // already moves 1. At each wrap the motion must carry on from there instead of jumping back by
    // 1.5.
    keyed["rootMotion"] = {{"position", {{0, 0, 0, 0}, {0.5, 0, 0, 1}, {1, 0, 0, 1.5}}}};
    Mover m = Make(OneLayer({{"Turn", turn}, {"Keyed", keyed}}));
    Steps(50);
    EXPECT_NEAR(m.object->GetTransform().EulerAngles().y, 90, 1e-2f);
    // Undoes the quarter turn. Otherwise the keyed motion would go along +X and z would stay at 0.
    // Turn has no velocity, so the position is still the origin.
    m.object->GetTransform().SetRotation(Quat(1, 0, 0, 0));
    m.animator->Play("Keyed");
    Steps(125); // two and a half loops: 1.5 + 1.5 + 1
    EXPECT_NEAR(m.object->GetTransform().Position().z, 4.0f, 1e-3f);
}

TEST(AnimatorRootMotion, OffMeansNoDeltaAndNoHook) {
    Mover m = Make(Locomotion());
    m.animator->applyRootMotion = false;
    m.animator->SetFloat("Speed", 1);
    Steps(20);
    EXPECT_EQ(m.recorder->rootMotionCalls, 0);
    EXPECT_EQ(m.animator->DeltaPosition(), Vec3(0));
    EXPECT_EQ(m.object->GetTransform().Position(), Vec3(0));
    // Twenty steps are 0.4 s, past the FootL event at 0.25 s, so at least one event is due even
    // with root motion off.
    EXPECT_GT(m.recorder->events.size(), 0u); // the rest goes on
}

TEST(AnimatorRootMotion, DisabledAnimatorFiresNothing) {
    // Enter and exit share one counter, so zero calls means that neither happened.
    struct Hook : StateHook {
        int calls = 0;
        void OnStateEnter(Animator&, const AnimatorStateInfo&, int) override { ++calls; }
        void OnStateExit(Animator&, const AnimatorStateInfo&, int) override { ++calls; }
    };
    // Static, so the registration runs once however often the test body runs. It has to come
    // before Make, because the controller refers to the hook by name.
    static const bool registered = StateHookRegistry::Register(
        "Tests.CountingHook", []() -> std::unique_ptr<StateHook> { return std::make_unique<Hook>(); });
    ASSERT_TRUE(registered);
    auto j = Locomotion();
    j["layers"][0]["ikPass"] = true;
    // Appended as the second state, so Locomotion remains the one the layer would start in and
    // Other is reached only through Play.
    j["layers"][0]["states"].push_back(
        {{"name", "Other"}, {"motion", Moving(1, {0, 0, 1})}, {"hooks", {"Tests.CountingHook"}}});
    Mover m = Make(j);
    m.animator->SetFloat("Speed", 1);
    // Disabled before the first step, so not even the starting state has been entered when Play is
    // called.
    m.animator->SetEnabled(false);
    m.animator->Play("Other");
    Transform& hips = *m.object->GetTransform().Find("Hips");
    Vec3 hipsBefore = hips.LocalPosition();
    // 1.2 s is more than a full cycle, so a running animator would have passed both foot events
    // and moved both the character and its hips.
    Steps(60);
    EXPECT_TRUE(m.recorder->events.empty());
    EXPECT_EQ(m.recorder->rootMotionCalls, 0);
    EXPECT_TRUE(m.recorder->ikLayers.empty());
    EXPECT_EQ(m.object->GetTransform().Position(), Vec3(0));
    EXPECT_EQ(hips.LocalPosition(), hipsBefore);
    EXPECT_EQ(m.animator->GetStateHook<Hook>()->calls, 0);
    EXPECT_EQ(m.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);

    m.animator->SetEnabled(true); // picks up where it stopped: the pending play, then onward
    Steps(1);
    EXPECT_TRUE(m.animator->GetCurrentAnimatorStateInfo(0).IsName("Other"));
    // The one call is the enter of Other. Locomotion has no hook, and Other has not been left.
    EXPECT_EQ(m.animator->GetStateHook<Hook>()->calls, 1);
    EXPECT_EQ(m.recorder->rootMotionCalls, 1);
    EXPECT_EQ(m.recorder->ikLayers, std::vector<int>{0});
}

TEST(AnimatorRootMotion, AnAnimatorOnAnInactiveObjectDoesNotRun) {
    Mover m = Make(Locomotion());
    m.animator->SetFloat("Speed", 1);
    // Here the component stays enabled and its object is switched off, which must stop it just the
    // same. The 0.4 s that follow would otherwise reach the FootL event.
    m.object->SetActive(false);
    Steps(20);
    EXPECT_EQ(m.recorder->rootMotionCalls, 0);
    EXPECT_TRUE(m.recorder->events.empty());
}
