// The force field's pull to its centre and the buoyancy field's growing lift, on real bodies.
#include "Game/BuoyancyFIeld.h"
#include "Game/ForceField.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kStep = 0.02f;

void Steps(int n) {
    for (int i = 0; i < n; ++i) engine::World::Get().Tick(kStep);
}

template <class Field> Field& MakeField(engine::Vec3 size) {
    auto& o = engine::SceneObject::Create("Field");
    auto& volume = o.AddComponent<engine::BoxCollider>();
    volume.SetSize(size);
    volume.SetTrigger(true);
    return o.AddComponent<Field>();
}

engine::Rigidbody& Body(engine::Vec3 at, float mass = 2, bool gravity = false) {
    auto& o = engine::SceneObject::Create("Barrel");
    o.GetTransform().SetPosition(at);
    o.AddComponent<engine::SphereCollider>().SetRadius(0.25f);
    auto& body = o.AddComponent<engine::Rigidbody>();
    body.SetMass(mass);
    body.SetUseGravity(gravity);
    return body;
}

struct Fields : ::testing::Test {
    Fields() { engine::Time::SetFixedDeltaTime(kStep); }
};

TEST_F(Fields, AForceFieldCancelsHorizontalSpeedAndPullsTowardItsCentre) {
    ForceField& field = MakeField<ForceField>({20, 20, 20});
    field._force = 500;
    engine::Rigidbody& body = Body({3, 0, -4});
    body.SetVelocity({3, -2, 4});
    Steps(1); // enters: its own (3, -2, 4) is dropped for (0, -2, 0) plus the pull
    const engine::Vec3 v = body.Velocity();
    const engine::Vec3 p0 = body.GetTransform().Position();
    const engine::Vec3 expected = engine::Vec3(-p0.x, 0, -p0.z) * 500.0f * kStep / 2.0f;
    EXPECT_NEAR(v.x, expected.x, 0.05f);
    EXPECT_NEAR(v.z, expected.z, 0.05f);
    EXPECT_NEAR(v.y, -2, 1e-3f);

    Steps(150); // drifts in, slowing as it gets close
    const engine::Vec3 p = body.GetTransform().Position();
    EXPECT_LT(std::hypot(p.x, p.z), 0.5f);
    EXPECT_LT(std::hypot(body.Velocity().x, body.Velocity().z), 1.0f);
}

TEST_F(Fields, ABodyAtTheCentreOfAForceFieldKeepsOnlyItsVerticalVelocity) {
    MakeField<ForceField>({20, 20, 20})._force = 50;
    engine::Rigidbody& body = Body({0, 0, 0});
    Steps(1); // at rest at the centre: nothing to pull
    EXPECT_EQ(body.Velocity(), engine::Vec3(0));
    body.SetVelocity({1, 0.5f, -1});
    Steps(1); // moved off the centre by (0.02, -0.02) in the step, then pulled back by that much only
    const engine::Vec3 p = body.GetTransform().Position();
    EXPECT_NEAR(body.Velocity().x, -p.x * 50 * kStep / 2, 1e-4f);
    EXPECT_NEAR(body.Velocity().z, -p.z * 50 * kStep / 2, 1e-4f);
    EXPECT_NEAR(body.Velocity().x, -0.01f, 1e-4f);
    EXPECT_NEAR(body.Velocity().y, 0.5f, 1e-3f);
}

TEST_F(Fields, ABuoyancyFieldLiftsExponentiallyAndBrakesABodyThatLeaves) {
    BuoyancyFIeld& field = MakeField<BuoyancyFIeld>({4, 10, 4});
    engine::Rigidbody& body = Body({0, 0, 0}, 5, /*gravity=*/true);
    const float g = 9.81f;
    Steps(1); // enters: time 1.5 + step / 3, the push acts in the next physics step
    EXPECT_NEAR(field._time, 1.5f + kStep / 3, 1e-6f);
    const float v1 = body.Velocity().y;
    Steps(1);
    const float a = std::exp(1.5f + kStep / 3) * g - g; // lift minus gravity, mass ignored
    EXPECT_NEAR((body.Velocity().y - v1) / kStep, a, 0.5f);
    float last = body.Velocity().y - v1;
    for (int i = 0; i < 5; ++i) { // every step pushes harder than the one before
        const float before = body.Velocity().y;
        Steps(1);
        EXPECT_GT(body.Velocity().y - before, last);
        last = body.Velocity().y - before;
    }

    // Out of the top: a third of its velocity is kept and the growth starts over low.
    float top = 0;
    for (int i = 0; i < 300 && field._time > 1; ++i) {
        top = body.Velocity().y;
        Steps(1);
    }
    EXPECT_NEAR(field._time, 0.1f, 1e-6f);
    EXPECT_GT(body.GetTransform().Position().y, 4.5f);
    EXPECT_NEAR(body.Velocity().y, top / 3, top * 0.05f);
}

TEST_F(Fields, LeavingABuoyancyFieldKeepsAThirdOfTheVelocity) {
    BuoyancyFIeld& field = MakeField<BuoyancyFIeld>({4, 4, 4});
    auto& o = engine::SceneObject::Create("Crate");
    auto& collider = o.AddComponent<engine::SphereCollider>();
    auto& body = o.AddComponent<engine::Rigidbody>();
    body.SetVelocity({0, 9, 3});
    field.OnTriggerExit(collider);
    EXPECT_NEAR(body.Velocity().y, 3, 1e-5f);
    EXPECT_NEAR(body.Velocity().z, 1, 1e-5f);
    EXPECT_FLOAT_EQ(field._time, 0.1f);
}

TEST_F(Fields, TheFirstBodyInALevelIsPushedAboutFourTimesHarderThanOneAfterAnExit) {
    BuoyancyFIeld& field = MakeField<BuoyancyFIeld>({4, 4, 4});
    engine::Rigidbody& body = Body({100, 0, 0}); // out of the volume: only the calls below push it
    auto& collider = *body.Owner().GetComponent<engine::SphereCollider>();
    Steps(1); // in the physics world from its first step
    auto liftOfOneEntry = [&] {
        body.SetVelocity({0, 0, 0});
        field.OnTriggerEnter(collider);
        Steps(1);
        return body.Velocity().y;
    };
    const float first = liftOfOneEntry();
    field.OnTriggerExit(collider);
    const float later = liftOfOneEntry();
    EXPECT_NEAR(first, std::exp(1.5f + kStep / 3) * 9.81f * kStep, 1e-3f);
    EXPECT_NEAR(first / later, std::exp(1.4f), 0.01f); // about 4.06
}

TEST_F(Fields, ABodyThatNeverLeavesIsNeverGivenANonFinitePush) {
    BuoyancyFIeld& field = MakeField<BuoyancyFIeld>({4, 4, 4});
    field._time = 55;
    engine::Rigidbody& body = Body({100, 0, 0});
    auto& collider = *body.Owner().GetComponent<engine::SphereCollider>();
    Steps(1);
    body.SetKinematic(true); // a long stay, without piling the pushes up on the body
    for (int i = 0; i < 2000; ++i) field.OnTriggerStay(collider);
    EXPECT_GT(field._time, 59.9f); // it grew as far as it safely could, then stopped
    EXPECT_LE(field._time, 60);
    body.SetKinematic(false);
    body.SetVelocity({0, 0, 0});
    field.OnTriggerStay(collider);
    Steps(1);
    EXPECT_TRUE(std::isfinite(body.Velocity().y));
    EXPECT_GT(body.Velocity().y, 1e20f);
}

TEST_F(Fields, CollidersWithoutARigidBodyAreSkippedByBothFields) {
    BuoyancyFIeld& lift = MakeField<BuoyancyFIeld>({4, 4, 4});
    ForceField& pull = MakeField<ForceField>({4, 4, 4});
    pull._force = 50;
    auto& o = engine::SceneObject::Create("Walker");
    o.GetTransform().SetPosition({1, 0, 1});
    o.AddComponent<engine::CharacterController>();
    Steps(3);
    EXPECT_FLOAT_EQ(lift._time, 1.5f);
    EXPECT_EQ(o.GetTransform().Position(), engine::Vec3(1, 0, 1));
}

} // namespace
