// Trigger callbacks: enter, stay and exit per fixed step, for bodies and controllers, to both objects.
#include "Scene.h"

using namespace engine;

namespace {
using test::Journal;
using test::TriggerRecorder;
// The bool exists only to make the registration run during static initialisation; the registered
// action empties the journal.
const bool g_cleared = ResetRegistry::Add([] { Journal().clear(); });

// Copies the journal before clearing it, since Journal() hands out a reference. Each check
// therefore sees only the callbacks since the previous Take.
std::vector<std::string> Take() {
    auto j = Journal();
    Journal().clear();
    return j;
}

// A trigger of radius 1 without a Rigidbody, so the other side of a pair has to bring the body or
// the controller.
SphereCollider& Zone(const Vec3& at = {0, 0, 0}) {
    auto& zone = test::Sphere("Zone", at, 1);
    zone.SetTrigger(true);
    zone.Owner().AddComponent<TriggerRecorder>();
    return zone;
}

// A solid ball that moves only by the velocity a test gives it, as gravity is off. With radius
// 0.25 it overlaps the default zone while their centres are less than 1.25 apart.
Rigidbody& Ball(const Vec3& at) {
    auto& s = test::Sphere("Ball", at, 0.25f);
    s.Owner().AddComponent<TriggerRecorder>();
    auto& rb = s.Owner().AddComponent<Rigidbody>();
    rb.SetUseGravity(false);
    return rb;
}
} // namespace

TEST(PhysicsTrigger, BodyMovingThroughAZoneGetsEnterStayExitOnBothSides) {
    Zone();
    auto& ball = Ball({-3, 0, 0});
    ball.SetVelocity({50, 0, 0}); // 1 m per step: outside, inside, inside, outside
    test::Steps(1);
    EXPECT_TRUE(Take().empty());
    // The centre moves from x = -2 to -1, which is inside the 1.25 reach, so this step reports the
    // enter.
    test::Steps(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Zone.Enter(Ball)", "Ball.Enter(Zone)"}));
    // Now at x = 0 and then x = 1, both still within reach: one stay per side for each step.
    test::Steps(2);
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"Zone.Stay(Ball)", "Ball.Stay(Zone)", "Zone.Stay(Ball)", "Ball.Stay(Zone)"}));
    // At x = 2 the overlap is gone. The exit comes once, and the steps after it are silent.
    test::Steps(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Zone.Exit(Ball)", "Ball.Exit(Zone)"}));
    test::Steps(2);
    EXPECT_TRUE(Take().empty());
}

TEST(PhysicsTrigger, ControllerWalkingIntoAZoneTriggersIt) {
    Zone({0, 1, 2});
    auto& cc = test::Object("Walker", {0, 0, 0}).AddComponent<CharacterController>();
    // Raises the controller's centre to the zone's height, leaving only the distance along z to
    // matter: 2 at the start.
    cc.SetCenter({0, 1, 0});
    cc.Owner().AddComponent<TriggerRecorder>();
    test::Steps(1);
    EXPECT_TRUE(Take().empty());
    // Brings the centres to 1 apart, and the next step reports the enter. The later move of 10
    // ends 9 beyond the zone, giving the exit without a stay.
    cc.Move({0, 0, 1});
    test::Steps(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Zone.Enter(Walker)", "Walker.Enter(Zone)"}));
    cc.Move({0, 0, 10});
    test::Steps(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Zone.Exit(Walker)", "Walker.Exit(Zone)"}));
}

TEST(PhysicsTrigger, StaticCollidersNeverTriggerAndSameBodyPartsIgnoreEachOther) {
    Zone();
    test::Box("Level", {0, 0, 0}, {3, 3, 3}).Owner().AddComponent<TriggerRecorder>();
    // A moving trigger passing through static level geometry: still nothing.
    auto& probe = test::Sphere("Probe", {0, 0, 0}, 0.5f);
    probe.SetTrigger(true);
    // A kinematic body counts as the moving side even though it stays in place here.
    probe.Owner().AddComponent<Rigidbody>().SetKinematic(true);
    probe.Owner().AddComponent<TriggerRecorder>();
    // Has no recorder, so its meeting with the zone shows up only as the zone's entry, with no
    // "Part.Enter(Zone)" beside it.
    auto& part = test::Object("Part", {0, 0, 0});
    part.GetTransform().SetParent(&probe.GetTransform());
    part.AddComponent<SphereCollider>(); // part of the probe's body
    test::Steps(2);
    auto j = Take();
    // The zone meets the moving probe and the probe's solid part; the probe never meets its own
    // part, and the level box triggers nothing.
    EXPECT_EQ(j, (std::vector<std::string>{"Zone.Enter(Probe)", "Probe.Enter(Zone)", "Zone.Enter(Part)",
                                           "Zone.Stay(Probe)", "Probe.Stay(Zone)", "Zone.Stay(Part)"}));
}

TEST(PhysicsTrigger, DisabledTriggerStaysSilentAndDisablingAnOverlapSendsExit) {
    auto& zone = Zone();
    zone.SetEnabled(false);
    Ball({0, 0, 0});
    test::Steps(2);
    EXPECT_TRUE(Take().empty());
    zone.SetEnabled(true);
    test::Steps(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Zone.Enter(Ball)", "Ball.Enter(Zone)"}));
    // Disabling the collider leaves its object active, so both recorders still hear the exit, on
    // the next step.
    zone.SetEnabled(false);
    test::Steps(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Zone.Exit(Ball)", "Ball.Exit(Zone)"}));
    test::Steps(1);
    EXPECT_TRUE(Take().empty());
}

TEST(PhysicsTrigger, DeactivatedSideGetsNothingTheOtherGetsExit) {
    Zone();
    auto& ball = Ball({0, 0, 0});
    test::Steps(1);
    Take();
    // Unlike a disabled collider, an inactive object hears nothing, not even its own exit; only
    // the zone is told.
    ball.Owner().SetActive(false);
    test::Steps(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Zone.Exit(Ball)"}));
}

TEST(PhysicsTrigger, DestroyedSideGetsNoFurtherCallbacks) {
    Zone();
    auto& ball = Ball({0, 0, 0});
    test::Steps(1);
    Take();
    World::Get().Destroy(ball.Owner()); // takes effect at the end of this frame
    test::Steps(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Zone.Stay(Ball)", "Ball.Stay(Zone)"}));
    // The ball is gone by now, and the zone gets no exit for it either, in contrast to
    // deactivation.
    test::Steps(2);
    EXPECT_TRUE(Take().empty());
}

TEST(PhysicsTrigger, LayerMatrixDecidesWhichCollidersEnter) {
    Physics::IgnoreLayerCollision(10, 11);
    auto& zone = Zone();
    zone.Owner().SetLayer(10);
    auto& ball = Ball({0, 0, 0});
    ball.Owner().SetLayer(11);
    test::Steps(1);
    EXPECT_TRUE(Take().empty());
    // The layer is looked up again while the overlap lasts: moving from the ignored 11 to 12 is
    // enough for the next step to report an enter to each side.
    ball.Owner().SetLayer(12);
    test::Steps(1);
    EXPECT_EQ(Take().size(), 2u);
}

TEST(PhysicsTrigger, ACallbackThatThrowsIsLoggedAndTheOthersStillRun) {
    struct Thrower : Component {
        void OnTriggerEnter(Collider&) override { throw std::runtime_error("boom"); }
    };
    auto& zone = test::Sphere("Zone", {0, 0, 0}, 1);
    zone.SetTrigger(true);
    // Shares the object with a recorder, whose entry shows that the throw did not end the dispatch
    // for the other components or for the ball.
    zone.Owner().AddComponent<Thrower>();
    zone.Owner().AddComponent<TriggerRecorder>();
    Ball({0, 0, 0});
    LogCapture log;
    test::Steps(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Zone.Enter(Ball)", "Ball.Enter(Zone)"}));
    EXPECT_TRUE(log.Contains("boom"));
}
