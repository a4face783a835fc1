/*
 * Checks which hooks World runs on components, and in what order. Recorder components write
 * "label.Hook" entries to a shared journal; a test acts, usually calls Tick, and compares what
 * Take returns. Take also empties the journal, so a bare Take() discards the entries of the setup.
 * Times are chosen against a fixed step of 0.02 s. Creation, enabling and disabling call their
 * hooks at once, while OnStart waits for a Tick and destruction of objects and components for its
 * end.
 */
#include "Recorder.h"

#include <gtest/gtest.h>

using namespace engine;
using test::Recorder;
using test::Take;
using V = std::vector<std::string>;

namespace {
struct Lifecycle : ::testing::Test {
    // The journal outlives a test, so entries left by the one before are removed first.
    void SetUp() override { test::Journal().clear(); }
};

Recorder& AddRecorder(SceneObject& o, const char* label) {
    auto& r = o.AddComponent<Recorder>();
    // On a live object OnCreate and OnEnable have already run and were journaled under the default
    // "r". On a dormant or inactive object the label is set in time for them.
    r.label = label;
    return r;
}
} // namespace

TEST_F(Lifecycle, CreateEnableRunAtOnceStartBeforeFirstStepAndFrame) {
    auto& o = SceneObject::Create("A");
    AddRecorder(o, "a");
    // The label is set after OnCreate/OnEnable ran with the default label.
    EXPECT_EQ(Take(), (V{"r.OnCreate", "r.OnEnable"}));
    World::Get().Tick(0.02);
    EXPECT_EQ(Take(), (V{"a.OnStart", "a.OnFixedStep", "a.OnFrame", "a.OnLateFrame"}));
}

TEST_F(Lifecycle, FixedStepsFollowTheAccumulator) {
    auto& o = SceneObject::Create("A");
    AddRecorder(o, "a");
    Take();
    World::Get().Tick(0.01); // no step yet
    auto first = Take();
    EXPECT_EQ(std::count(first.begin(), first.end(), "a.OnFixedStep"), 0);
    World::Get().Tick(0.05); // 0.06 accumulated: three steps
    auto second = Take();
    EXPECT_EQ(std::count(second.begin(), second.end(), "a.OnFixedStep"), 3);
}

TEST_F(Lifecycle, FrameTimeIsCappedPerFrame) {
    auto& o = SceneObject::Create("A");
    AddRecorder(o, "a");
    // The 5 s tick counts as only 0.1 s, which is 5 steps of 0.02 s where 5 s would need 250.
    Time::SetMaximumDeltaTime(0.1f);
    Take();
    World::Get().Tick(5.0);
    auto j = Take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "a.OnFixedStep"), 5);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.1f);
}

TEST_F(Lifecycle, DisabledComponentGetsCreateButNoEnableOrStart) {
    // Dormant, so the component can be disabled before any hook has had a chance to run.
    auto& o = SceneObject::CreateDormant("A");
    auto& r = AddRecorder(o, "a");
    r.SetEnabled(false);
    World::Get().Activate(o);
    World::Get().Tick(0.02);
    EXPECT_EQ(Take(), (V{"a.OnCreate"}));
    // OnEnable runs inside this call; OnStart, which has never run, follows in the next tick ahead
    // of the first step.
    r.SetEnabled(true);
    World::Get().Tick(0.02);
    EXPECT_EQ(Take(), (V{"a.OnEnable", "a.OnStart", "a.OnFixedStep", "a.OnFrame", "a.OnLateFrame"}));
}

TEST_F(Lifecycle, ComponentEnabledInAFixedStepStartsBeforeTheNextStepOfTheSameFrame) {
    // In its second step it fires a pooled (disabled) bullet and makes a fresh one; in its third a
    // late one, after which the frame has no step left.
    struct Launcher : engine::Component {
        Recorder* pooled = nullptr;
        int steps = 0;
        void OnFixedStep() override {
            // Journals the step number, so the expected list shows in which step each of the other
            // entries falls.
            test::Journal().push_back("launch" + std::to_string(++steps));
            if (steps == 2) {
                // Enabled in the middle of step 2, the bullet gets OnEnable at once but joins the
                // steps only from step 3 on.
                pooled->SetEnabled(true);
                AddRecorder(SceneObject::Create("Fresh"), "fresh");
            }
            if (steps == 3) AddRecorder(SceneObject::Create("Late"), "late");
        }
    };
    auto& pooled = AddRecorder(SceneObject::Create("Pooled"), "pooled");
    // Disabled before any tick, so it has been created but not yet started.
    pooled.SetEnabled(false);
    SceneObject::Create("Gun").AddComponent<Launcher>().pooled = &pooled;
    // Step 1, which also starts the launcher. Its entries are thrown away so that the list below
    // begins with step 2.
    World::Get().Tick(0.02);
    Take();
    World::Get().Tick(0.04); // two fixed steps in one frame
    // Pooled was created before the launcher and Fresh after it, so in step 3 their OnFixedStep
    // entries stand on either side of "launch3".
    EXPECT_EQ(Take(), (V{"launch2", "pooled.OnEnable", "r.OnCreate",
                         "r.OnEnable", // labelled after its OnCreate
                                       // step k+1 of the same frame: both start first, then run in it
                         "pooled.OnStart", "fresh.OnStart", "pooled.OnFixedStep", "launch3", "r.OnCreate", "r.OnEnable",
                         "fresh.OnFixedStep",
                         // made in the frame's last step: starts before the frame callbacks
                         "late.OnStart", "pooled.OnFrame", "fresh.OnFrame", "late.OnFrame", "pooled.OnLateFrame",
                         "fresh.OnLateFrame", "late.OnLateFrame"}));
}

TEST_F(Lifecycle, DormantTreeRunsNoHooksUntilActivatedThenInHierarchyOrder) {
    auto& root = SceneObject::CreateDormant("Root");
    auto& child = SceneObject::CreateDormant("Child");
    child.GetTransform().SetParent(&root.GetTransform());
    AddRecorder(root, "root");
    AddRecorder(child, "child");
    EXPECT_TRUE(Take().empty());
    World::Get().Activate(root);
    // The parent's hooks are all done before the child's begin; it is not every OnCreate first and
    // then every OnEnable.
    EXPECT_EQ(Take(), (V{"root.OnCreate", "root.OnEnable", "child.OnCreate", "child.OnEnable"}));
}

TEST_F(Lifecycle, DeactivationPropagatesAndReactivationDoesNotRecreate) {
    auto& root = SceneObject::Create("Root");
    auto& child = SceneObject::Create("Child");
    child.GetTransform().SetParent(&root.GetTransform());
    AddRecorder(child, "c");
    Take();
    root.SetActive(false);
    EXPECT_FALSE(child.ActiveInHierarchy());
    // Only the effective state changes. The child's own flag stays true, which is how it comes
    // back with the root.
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_EQ(Take(), (V{"c.OnDisable"}));
    root.SetActive(true);
    // No second OnCreate, and no OnStart because no tick has run.
    EXPECT_EQ(Take(), (V{"c.OnEnable"}));
}

TEST_F(Lifecycle, ComponentOnInactiveObjectIsCreatedOnFirstActivation) {
    auto& o = SceneObject::Create("A");
    o.SetActive(false);
    AddRecorder(o, "a");
    EXPECT_TRUE(Take().empty());
    o.SetActive(true);
    EXPECT_EQ(Take(), (V{"a.OnCreate", "a.OnEnable"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
    struct Killer : Component {
        SceneObject* victim = nullptr;
        bool victimWorkedAfterDestroy = false;
        void OnFrame() override {
            // The killer acts in one frame only; the pointer is cleared below because the victim
            // is gone after it.
            if (!victim) return;
            World::Get().Destroy(*victim);
            // Uses the victim right after Destroy to show that it still answers lookups for the
            // rest of the frame.
            victimWorkedAfterDestroy = victim->GetComponent<Recorder>() != nullptr;
            victim = nullptr;
        }
    };
    // Created before the victim, so its OnFrame comes first and the victim is already marked when
    // its own callbacks are due.
    auto& k = SceneObject::Create("K").AddComponent<Killer>();
    auto& v = SceneObject::Create("V");
    AddRecorder(v, "v");
    Ref<SceneObject> handle(&v);
    k.victim = &v;
    Take();
    World::Get().Tick(0.02);
    EXPECT_TRUE(k.victimWorkedAfterDestroy);
    auto j = Take();
    // Still gets its late frame, then disable and destroy at the end.
    EXPECT_EQ(j.back(), "v.OnDestroy");
    // The last two entries in order: disabled first, then destroyed.
    EXPECT_EQ(j[j.size() - 2], "v.OnDisable");
    EXPECT_NE(std::find(j.begin(), j.end(), "v.OnLateFrame"), j.end());
    EXPECT_FALSE(handle);
}

TEST_F(Lifecycle, DestroyingAComponentAloneKeepsTheObject) {
    auto& o = SceneObject::Create("A");
    auto& r = AddRecorder(o, "a");
    Ref<Recorder> ref(&r);
    Ref<SceneObject> obj(&o);
    World::Get().Destroy(r);
    // A tick of zero length is still a whole frame, with the pending destruction at its end.
    World::Get().Tick(0);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(obj);
    EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
}

TEST_F(Lifecycle, ExceptionInAHookIsLoggedWithComponentAndObjectAndTheFrameGoesOn) {
    struct Thrower : Component {
        // Left unset on purpose: using it throws MissingReference, and the log is expected to name
        // the Transform type.
        Ref<Transform> missing;
        void OnFrame() override { missing->Position(); }
    };
    // Created before Good, so the exception is thrown while Good's callbacks are still to come.
    SceneObject::Create("Bad").AddComponent<Thrower>();
    auto& good = SceneObject::Create("Good");
    AddRecorder(good, "g");
    Take();
    LogCapture log;
    World::Get().Tick(0.02);
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("OnFrame"));
    EXPECT_TRUE(log.Contains("'Bad'"));
    EXPECT_TRUE(log.Contains("Transform"));
    auto j = Take();
    EXPECT_NE(std::find(j.begin(), j.end(), "g.OnLateFrame"), j.end());
}

TEST_F(Lifecycle, CallOrderWithinAPhaseIsCreationOrder) {
    auto& a = SceneObject::Create("A");
    auto& b = SceneObject::Create("B");
    // Added in the opposite order to the objects, which shows that the components' creation order
    // counts and not the objects'.
    AddRecorder(b, "b");
    AddRecorder(a, "a");
    Take();
    // No time passes, so there is no fixed step, yet OnStart and the frame callbacks still run.
    World::Get().Tick(0.0);
    EXPECT_EQ(Take(), (V{"b.OnStart", "a.OnStart", "b.OnFrame", "a.OnFrame", "b.OnLateFrame", "a.OnLateFrame"}));
}

namespace {
// Uses the frame hook only: the fixed-step and late-frame passes drop it after its first call.
struct FrameOnly : Component {
    void OnFrame() override { test::Journal().push_back("f.OnFrame"); }
};
} // namespace

TEST_F(Lifecycle, StepHooksKeepCreationOrderWhileNonUsersAndDestroyedOnesDropOut) {
    auto& o = SceneObject::Create("A");
    auto& a = AddRecorder(o, "a");
    o.AddComponent<FrameOnly>();
    AddRecorder(o, "b");
    Take();
    World::Get().Tick(0.02);
    EXPECT_EQ(Take(), (V{"a.OnStart", "b.OnStart", "a.OnFixedStep", "b.OnFixedStep", "a.OnFrame", "f.OnFrame",
                         "b.OnFrame", "a.OnLateFrame", "b.OnLateFrame"}));
    // Takes out the first user of each hook, so the remaining entries have to close up without
    // changing their order.
    World::Get().Destroy(a);
    World::Get().Tick(0.02); // a still runs in the frame it is destroyed in
    Take();
    // Joins after one recorder has gone and must come last in each phase, not in the place that
    // `a` left.
    AddRecorder(o, "c");
    Take();
    World::Get().Tick(0.02);
    EXPECT_EQ(Take(), (V{"c.OnStart", "b.OnFixedStep", "c.OnFixedStep", "f.OnFrame", "b.OnFrame", "c.OnFrame",
                         "b.OnLateFrame", "c.OnLateFrame"}));
}

TEST_F(Lifecycle, UnloadingASceneDisablesAndDestroysEverythingInIt) {
    Scene& s = World::Get().CreateScene("Level");
    World::Get().SetActiveScene(&s);
    auto& o = SceneObject::Create("A");
    AddRecorder(o, "a");
    auto& keep = SceneObject::Create("Keep");
    AddRecorder(keep, "k");
    // Moves Keep out of the scene about to be unloaded, so no "k" entry may appear below.
    World::Get().MarkSurvivor(keep);
    Take();
    World::Get().UnloadScene(s);
    // Unloading does not wait for the end of a frame: both hooks have run by the time UnloadScene
    // returns, without a Tick.
    EXPECT_EQ(Take(), (V{"a.OnDisable", "a.OnDestroy"}));
    EXPECT_EQ(keep.GetScene(), &World::Get().SurvivorScene());
}
