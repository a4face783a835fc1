// Rigid bodies: gravity, force modes, kinematic following, transforms written back, compounds.
#include "Scene.h"

using namespace engine;

namespace {
// The collider sits on the same object as the body. The default mass of 2 is what the force mode
// table reckons with.
Rigidbody& Body(const std::string& name, const Vec3& at, float mass = 2) {
    auto& s = test::Sphere(name, at, 0.5f);
    auto& rb = s.Owner().AddComponent<Rigidbody>();
    rb.SetMass(mass);
    return rb;
}
} // namespace

TEST(Rigidbody, FallsUnderWorldGravityAndWritesItsTransform) {
    auto& rb = Body("Ball", {0, 100, 0});
    test::Steps(50); // one second
    EXPECT_NEAR(rb.Velocity().y, -9.81f, 0.01f);
    // The exact fall is 4.905 m. Stepping at 0.02 s with the velocity updated first gives about
    // 5.0 m, so the tolerance has to cover that 0.1 m.
    EXPECT_NEAR(rb.GetTransform().Position().y, 100 - 0.5f * 9.81f, 0.15f);
    // The query world follows the written transform.
    EXPECT_EQ(Physics::OverlapSphere(rb.GetTransform().Position(), 0.1f).size(), 1u);
}

TEST(Rigidbody, GravitySettingAndGravityFlag) {
    Physics::SetGravity({0, 0, 5});
    auto& a = Body("A", {0, 0, 0});
    auto& b = Body("B", {10, 0, 0});
    b.SetUseGravity(false);
    test::Steps(50);
    EXPECT_NEAR(a.Velocity().z, 5, 0.01f);
    EXPECT_NEAR(glm::length(b.Velocity()), 0, 1e-5f);
}

TEST(Rigidbody, ForceModesChangeVelocityAsDocumented) {
    struct Case {
        ForceMode mode;
        float atOnce;    // velocity change before the step (m/s)
        float afterStep; // after one 0.02 s step
    };
    // A 2 kg body, a push of 10 along x.
    const Case cases[] = {
        {ForceMode::Force, 0, 10 * 0.02f / 2},
        {ForceMode::Acceleration, 0, 10 * 0.02f},
        {ForceMode::Impulse, 10.0f / 2, 10.0f / 2},
        {ForceMode::VelocityChange, 10, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        World::Get().Reset();
        auto& rb = Body("B", {0, 0, 0});
        rb.SetUseGravity(false);
        test::Steps(1);
        rb.AddForce({10, 0, 0}, c.mode);
        EXPECT_NEAR(rb.Velocity().x, c.atOnce, 1e-4f);
        test::Steps(1);
        EXPECT_NEAR(rb.Velocity().x, c.afterStep, 1e-4f);
    }
}

TEST(Rigidbody, VelocityWritesAreReadBackAtOnceAndMoveTheBody) {
    auto& rb = Body("B", {0, 0, 0});
    rb.SetUseGravity(false);
    rb.SetVelocity({3, -2, 4});
    EXPECT_EQ(rb.Velocity(), Vec3(3, -2, 4));
    // Keeps the vertical speed while replacing the rest, which works just because a written
    // velocity can be read back before a step.
    rb.SetVelocity({0, rb.Velocity().y, 0});
    EXPECT_EQ(rb.Velocity(), Vec3(0, -2, 0));
    // Drag would slow the spin. Without it 1 rad/s turns the body by one radian, about 57.3
    // degrees, in the 50 steps of 0.02 s.
    rb.SetAngularDrag(0);
    rb.SetAngularVelocity({0, 1, 0});
    test::Steps(50);
    EXPECT_NEAR(rb.GetTransform().Position().y, -2, 1e-3f);
    EXPECT_NEAR(rb.GetTransform().EulerAngles().y, glm::degrees(1.0f), 0.5f);
}

TEST(Rigidbody, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
    test::Floor();
    auto& pusher = Body("Pusher", {-2, 0.5f, 0});
    pusher.SetKinematic(true);
    auto& box = test::Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
    box.Owner().AddComponent<Rigidbody>();
    test::Steps(10);
    EXPECT_NEAR(pusher.GetTransform().Position().y, 0.5f, 1e-6f); // no gravity for kinematic bodies
    // 50 moves of 0.04 m bring the sphere from x = -2 to 0. Its surface then reaches x = 0.5, and
    // a crate half a metre deep has to have its centre near x = 1.
    for (int i = 0; i < 50; ++i) {
        pusher.GetTransform().Translate({0.04f, 0, 0}, Space::World);
        test::Steps(1);
    }
    EXPECT_NEAR(pusher.GetTransform().Position().x, 0, 1e-4f);
    EXPECT_GT(box.GetTransform().Position().x, 0.9f);
    pusher.AddForce({100, 0, 0}, ForceMode::Impulse); // forces do nothing on kinematic bodies
    EXPECT_EQ(pusher.Velocity(), Vec3(0));
}

TEST(Rigidbody, ChildCollidersFormOneBodyThatRestsOnTheFloor) {
    test::Floor();
    auto& root = test::Object("Dumbbell", {0, 3, 0});
    auto& rb = root.AddComponent<Rigidbody>();
    for (float x : {-1.0f, 1.0f}) {
        auto& end = test::Object("End", {x, 3, 0});
        // The end was placed in world space, so parenting has to keep its world position. If it
        // took y = 3 as an offset from the root, the root would not come to rest at 0.5.
        end.GetTransform().SetParent(&root.GetTransform());
        // The ends have no body of their own, so their colliders join the one on the root.
        end.AddComponent<SphereCollider>().SetRadius(0.5f);
    }
    // Four seconds, enough to fall 2.5 m and come to rest.
    test::Steps(200);
    EXPECT_NEAR(root.GetTransform().Position().y, 0.5f, 0.03f);
    EXPECT_NEAR(rb.WorldCenterOfMass().y, 0.5f, 0.03f);
    auto* first = root.GetTransform().GetChild(0)->Owner().GetComponent<SphereCollider>();
    EXPECT_EQ(first->AttachedRigidbody(), &rb);
    EXPECT_LT(glm::length(rb.Velocity()), 0.05f);
}

TEST(Rigidbody, BadMassIsLoggedAndKept) {
    auto& rb = Body("B", {0, 0, 0}, 3);
    LogCapture log;
    rb.SetMass(0);
    // The rejected value changes nothing, so the 3 from before remains.
    EXPECT_EQ(rb.Mass(), 3);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Mass 0 on 'B'"), 1);
}

TEST(Rigidbody, DisabledBodyLeavesItsCollidersStatic) {
    auto& rb = Body("B", {0, 5, 0});
    rb.SetEnabled(false);
    test::Steps(20);
    EXPECT_EQ(rb.GetTransform().Position().y, 5);
    // The collider stays in the world but belongs to no body, which is why nothing moves it.
    EXPECT_EQ(rb.GetComponent<SphereCollider>()->AttachedRigidbody(), nullptr);
    rb.SetEnabled(true);
    test::Steps(20);
    EXPECT_LT(rb.GetTransform().Position().y, 5);
}

TEST(Rigidbody, ALayerChangeDecidesAtOnceWhatABodyLandsOn) {
    constexpr int kGhost = 12;
    // Floor and ball are on layer 0, so ignoring this one pair lets the ghost through and still
    // holds the ball.
    Physics::IgnoreLayerCollision(0, kGhost);
    test::Floor(10);
    auto& ghost = Body("Ghost", {-2, 2, 0});
    ghost.Owner().SetLayer(kGhost);
    auto& ball = Body("Ball", {2, 2, 0});
    test::Steps(60);
    // In 1.2 s a free fall covers about 7 m, which takes the ghost from y = 2 to about -5.
    EXPECT_LT(ghost.GetTransform().Position().y, -2); // fell through the floor
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 0.05f);
    // Resting on the floor, the ball turns ghost: it falls through from the next step on.
    ball.Owner().SetLayer(kGhost);
    // 0.6 s of falling is about 1.8 m, from 0.5 down to about -1.3.
    test::Steps(30);
    EXPECT_LT(ball.GetTransform().Position().y, -0.5f);
    // And a ghost turned solid again lands on it.
    ghost.Owner().SetLayer(0);
    ghost.GetTransform().SetPosition({-2, 2, 0});
    // The ghost has been falling all this time. Moving it back up does not take away its speed, so
    // that is cleared separately.
    ghost.SetVelocity({0, 0, 0});
    test::Steps(60);
    EXPECT_NEAR(ghost.GetTransform().Position().y, 0.5f, 0.05f);
}
