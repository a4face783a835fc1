// Character controller: sweep and slide, steps, slopes, grounding, velocity, and its life as a collider.
#include "Scene.h"

using namespace engine;

namespace {
// A controller standing on the floor: capsule 2 m tall, radius 0.5, centre 1 m above its origin.
CharacterController& Walker(const Vec3& at = {0, 0, 0}, int layer = 0) {
    auto& cc = test::Object("Walker", at, layer).AddComponent<CharacterController>();
    // Half the height of 2 m puts the feet at the transform's position, so the tests can read y as
    // the height of the feet.
    cc.SetCenter({0, 1, 0});
    return cc;
}

// Moves the controller by `perStep` plus gravity × step for `steps` fixed steps, as the game does.
void Walk(CharacterController& cc, const Vec3& perStep, int steps) {
    for (int i = 0; i < steps; ++i) {
        // No frame loop runs here, so the frame time is set by hand; the controller's velocity is
        // worked out from it.
        Time::State().deltaTime = Time::FixedDeltaTime();
        // Both terms are distances in metres. Gravity adds -9.81 * 0.02, about -0.2 m a step, at a
        // constant rate and without speeding up.
        cc.Move(perStep + Physics::Gravity() * Time::FixedDeltaTime());
    }
}
} // namespace

TEST(CharacterController, StandsOnTheFloorGroundedAndKeepsItsSkin) {
    test::Floor();
    auto& cc = Walker({0, 0.5f, 0});
    Walk(cc, {0, 0, 0}, 40);
    EXPECT_TRUE(cc.IsGrounded());
    // The controller rests its skin width above the floor and not at exactly 0.
    EXPECT_NEAR(cc.GetTransform().Position().y, cc.SkinWidth(), 0.02f);
}

TEST(CharacterController, WalkingIntoAWallSlidesAlongIt) {
    test::Floor();
    test::Box("Wall", {0, 1, 3}, {20, 2, 1}); // face at z = 2.5
    auto& cc = Walker();
    // Diagonal into the wall: stops short of it in z, keeps going in x.
    Walk(cc, {0.05f, 0, 0.05f}, 100);
    Vec3 p = cc.GetTransform().Position();
    // The face at z = 2.5 less the radius of 0.5 leaves 2.0, and the skin keeps it slightly
    // further away. Along x it would cover 5 m if nothing slowed it.
    EXPECT_LT(p.z, 2.0f);
    EXPECT_GT(p.z, 1.8f);
    EXPECT_GT(p.x, 4.0f);
    EXPECT_TRUE(Any(cc.Flags(), CollisionFlags::Sides));
}

TEST(CharacterController, StepsUpALedgeLowerThanItsStepOffsetOnly) {
    struct Case {
        float ledge;
        bool climbs;
    };
    // The two ledges bracket the default step offset, which has to lie between 0.2 and 0.6.
    for (Case c : {Case{0.2f, true}, Case{0.6f, false}}) {
        SCOPED_TRACE(c.ledge);
        World::Get().Reset();
        test::Floor();
        test::Box("Ledge", {0, c.ledge / 2, 5}, {10, c.ledge, 4}); // from z = 3 to 7
        auto& cc = Walker();
        // 120 steps of 0.05 m make 6 m, which ends on top of the ledge if it climbs and against
        // the face at z = 3 if not.
        Walk(cc, {0, 0, 0.05f}, 120);
        Vec3 p = cc.GetTransform().Position();
        if (c.climbs) {
            EXPECT_GT(p.z, 4.0f);
            EXPECT_NEAR(p.y, c.ledge + cc.SkinWidth(), 0.03f);
            EXPECT_TRUE(cc.IsGrounded());
        } else {
            EXPECT_LT(p.z, 3.0f);
            EXPECT_LT(p.y, 0.15f);
        }
    }
}

TEST(CharacterController, WalksUpAWalkableSlopeGroundedButNotUpASteepOne) {
    struct Case {
        float degrees;
        bool climbs;
    };
    for (Case c : {Case{25, true}, Case{60, false}}) {
        SCOPED_TRACE(c.degrees);
        World::Get().Reset();
        test::Floor();
        // A ramp rising along +z from z = 2.
        auto& ramp = test::Box("Ramp", {0, 0, 0}, {10, 0.2f, 20});
        float a = glm::radians(c.degrees);
        ramp.GetTransform().SetEulerAngles({-c.degrees, 0, 0});
        // Places the centre so that the lower edge of the top face meets the floor near z = 2.
        // Half the length of 20 gives the sine and cosine terms, and half the thickness of 0.2 is
        // taken off the height.
        ramp.GetTransform().SetPosition({0, std::sin(a) * 10 - std::cos(a) * 0.1f, 2 + std::cos(a) * 10});
        auto& cc = Walker();
        // Of these 6 m about 4 lie past the foot of the ramp. At 25 degrees that would be a rise
        // of about 1.9 m, well over the 1 m asked for.
        Walk(cc, {0, 0, 0.05f}, 120);
        Vec3 p = cc.GetTransform().Position();
        if (c.climbs) {
            EXPECT_GT(p.y, 1.0f);
            EXPECT_TRUE(cc.IsGrounded());
        } else {
            EXPECT_LT(p.y, 0.5f);
        }
    }
}

TEST(CharacterController, LandingOnASteepSlopeSlidesDownItUpToAWallFurtherAside) {
    // Dropped 8 m in one move onto a 60° ramp rising along +z from z = 2: it lands about 2.6 m
    // down and slides the rest along the ramp, unless a wall across the ramp 1.5 m downhill stops it.
    auto landed = [](bool wall) {
        World::Get().Reset();
        auto& ramp = test::Box("Ramp", {0, 0, 0}, {10, 0.2f, 20});
        float a = glm::radians(60.0f);
        ramp.GetTransform().SetEulerAngles({-60, 0, 0});
        ramp.GetTransform().SetPosition({0, std::sin(a) * 10 - std::cos(a) * 0.1f, 2 + std::cos(a) * 10});
        if (wall) test::Box("Wall", {0, 10, 6}, {10, 20, 1}); // its face at z = 6.5
        auto& cc = Walker({0, 13, 8});
        Time::State().deltaTime = 0.02f;
        cc.Move({0, -8, 0});
        return cc.GetTransform().Position().z;
    };
    EXPECT_LT(landed(false), 6.5f);
    // The radius of 0.5 keeps the centre at z = 7 or beyond when the wall's face is at 6.5; 6.9
    // leaves some slack. Without the wall the slide has to pass that face.
    EXPECT_GT(landed(true), 6.9f);
}

TEST(CharacterController, FallsWhenNothingIsBelowAndReportsTheVelocityOfItsLastMove) {
    auto& cc = Walker({0, 10, 0});
    Time::State().deltaTime = 0.02f;
    cc.Move({0.02f, -0.1f, 0});
    EXPECT_FALSE(cc.IsGrounded());
    // The velocity is the distance moved over the frame time: 0.02 / 0.02 = 1 and -0.1 / 0.02 =
    // -5.
    EXPECT_NEAR(cc.Velocity().x, 1.0f, 1e-3f);
    EXPECT_NEAR(cc.Velocity().y, -5.0f, 1e-3f);
    EXPECT_NEAR(cc.GetTransform().Position().y, 9.9f, 1e-4f);
}

TEST(CharacterController, ControllersBlockEachOtherUnlessTheirLayersDoNotCollide) {
    for (bool collide : {true, false}) {
        SCOPED_TRACE(collide);
        World::Get().Reset();
        // Sets the pair explicitly in both rounds, so neither depends on what the other left
        // behind.
        Physics::IgnoreLayerCollision(9, 9, !collide);
        test::Floor();
        auto& a = Walker({0, 0, 0}, 9);
        Walker({0, 0, 3}, 9);
        // 80 steps of 0.05 m would reach z = 4. Two radii of 0.5 stop it short of z = 2 when the
        // other controller at z = 3 blocks the way.
        Walk(a, {0, 0, 0.05f}, 80);
        float z = a.GetTransform().Position().z;
        if (collide)
            EXPECT_LT(z, 2.0f);
        else
            EXPECT_GT(z, 3.5f);
    }
}

TEST(CharacterController, IsAColliderThatQueriesFindUntilDisabledOrDestroyed) {
    auto& cc = Walker({0, 0, 0}, 8);
    // Bit 8 matches the layer given to the walker, so the query looks at that layer alone.
    LayerMask enemies{1u << 8};
    std::array<Collider*, 4> buffer{};
    ASSERT_EQ(Physics::OverlapSphereNonAlloc({0, 1, 0}, 0.2f, buffer, enemies), 1);
    EXPECT_EQ(buffer[0], &cc);
    EXPECT_EQ(cc.AttachedRigidbody(), nullptr);

    cc.SetEnabled(false);
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 1, 0}, 0.2f, buffer, enemies), 0);
    LogCapture log;
    cc.Move({1, 0, 0});
    // The second call checks that the warning is given once and not on each move.
    cc.Move({1, 0, 0});
    EXPECT_EQ(cc.GetTransform().Position().x, 0);
    EXPECT_EQ(log.Count(LogLevel::Warning, "inactive character controller of 'Walker'"), 1);

    cc.SetEnabled(true);
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 1, 0}, 0.2f, buffer, enemies), 1);
    World::Get().Destroy(cc);
    // Removal is checked after a step, while disabling above took effect at once.
    test::Steps(1);
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 1, 0}, 0.2f, buffer, enemies), 0);
}

TEST(CharacterController, PushesItselfOutWhenStartingInsideSomething) {
    test::Floor();
    auto& cc = Walker({0, -0.3f, 0}); // feet 0.3 m into the floor
    // The walker asks for no movement of its own and gravity still pulls it down, so the rise has
    // to come from the push out of the floor.
    Walk(cc, {0, 0, 0}, 3);
    EXPECT_GT(cc.GetTransform().Position().y, -0.01f);
    EXPECT_TRUE(cc.IsGrounded());
}

TEST(CharacterController, WalksOnMeshGround) {
    auto mesh = std::make_shared<Mesh>();
    mesh->positions = {{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}};
    // The triangles are wound so that their normals point up, towards the walker.
    mesh->submeshes = {{0, 2, 1, 0, 3, 2}};
    test::Object("Ground", {0, 0, 0}).AddComponent<MeshCollider>().SetMesh(mesh);
    auto& cc = Walker({0, 0.5f, 0});
    Walk(cc, {0, 0, 0.05f}, 60);
    EXPECT_TRUE(cc.IsGrounded());
    EXPECT_NEAR(cc.GetTransform().Position().y, cc.SkinWidth(), 0.03f);
    // 60 steps of 0.05 m make 3 m, so the mesh ground must not slow the walk.
    EXPECT_NEAR(cc.GetTransform().Position().z, 3.0f, 0.05f);
}
