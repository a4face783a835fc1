// Animated props: rotators, propellers, pulsing target markers and billboards facing the camera.
#include "Framework/CameraSystem/CameraManager.h"
#include "Runtime/MeshUtility/BillboardController.h"
#include "Runtime/PropsSystem/PropellerController.h"
#include "Runtime/PropsSystem/Rotator.h"
#include "Runtime/PropsSystem/TargetIndicator.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Vec3;

namespace {

void Steps(int n) {
    for (int i = 0; i < n; ++i) engine::World::Get().Tick(engine::Time::FixedDeltaTime());
}

// Returns degrees. The clamp matters because rounding can push the dot product of two equal
// directions just past 1, where acos gives NaN. Neither vector may have zero length.
float AngleBetween(Vec3 a, Vec3 b) {
    return std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)) * 57.29578f;
}

// The step is global state, so it is set again for every test; a test that needs another step
// overrides it in its body.
struct Props : ::testing::Test {
    Props() { engine::Time::SetFixedDeltaTime(0.02f); }
};

TEST_F(Props, ARotatorTurnsAboutTheWorldVerticalEvenWhenTilted) {
    auto& o = engine::SceneObject::Create("Rotator");
    o.GetTransform().SetEulerAngles({30, 0, 0});
    o.AddComponent<Rotator>();
    // Both directions are recorded before the first step. Because of the 30 degree tilt, a turn
    // about the object's own up would leave Up unchanged, so the check on Up tells the two axes
    // apart.
    const Vec3 up = o.GetTransform().Up();
    const Vec3 forward = o.GetTransform().Forward();
    Steps(1);
    // Half a turn per second is 180 degrees, and one step of 0.02 seconds gives 180 * 0.02 = 3.6
    // degrees.
    EXPECT_NEAR(glm::length(o.GetTransform().Up() - engine::math::AngleAxis(3.6f, {0, 1, 0}) * up), 0, 1e-5f);
    Steps(49); // a second: half a turn
    const Vec3 turned = engine::math::AngleAxis(180, {0, 1, 0}) * forward;
    EXPECT_NEAR(glm::length(o.GetTransform().Forward() - turned), 0, 1e-4f);
}

TEST_F(Props, APropellerSpinsAboutItsOwnTiltedAxis) {
    auto& o = engine::SceneObject::Create("Propeller");
    o.GetTransform().SetEulerAngles({0, 0, 40});
    auto& propeller = o.AddComponent<Ostrane::Runtime::PropsSystem::PropellerController>();
    propeller.angularSpeed = 90;
    propeller.axis = {0, 1, 0};
    const Vec3 spinAxis = o.GetTransform().Up(); // its own up, tilted 40 degrees
    const Vec3 blade = o.GetTransform().Forward();
    // 50 steps of 0.02 seconds at 90 degrees per second make a quarter turn. The blade is
    // perpendicular to the axis, so the angle it sweeps equals the full rotation.
    Steps(50);
    EXPECT_NEAR(glm::length(o.GetTransform().Up() - spinAxis), 0, 1e-4f); // the axis stays put
    EXPECT_NEAR(AngleBetween(o.GetTransform().Forward(), blade), 90, 0.05f);
}

struct Indicator : Props {
    Ostrane::Runtime::PropsSystem::TargetIndicator* indicator = nullptr;
    engine::MeshRenderer* renderer = nullptr;
    // The same property that Make gives the indicator; otherId stands for an override that the
    // indicator does not own.
    const int colorId = engine::Shader::PropertyToID("_BaseColor");
    const int otherId = engine::Shader::PropertyToID("_EmissionColor");

    // The object is dormant while its fields are filled in, so the indicator first becomes active
    // with its renderer, target and loop length set. The curve runs from 1 to 2 and the gradient
    // from red to blue, so at progress p the scale is 1 + p and the blue channel is p.
    void Make(float loopDuration) {
        auto& o = engine::SceneObject::CreateDormant("Marker");
        renderer = &o.AddComponent<engine::MeshRenderer>();
        indicator = &o.AddComponent<Ostrane::Runtime::PropsSystem::TargetIndicator>();
        indicator->renderer = renderer;
        indicator->targetTransform = &o.GetTransform();
        indicator->scale = engine::AnimationCurve::Linear(0, 1, 1, 2);
        indicator->gradient =
            engine::Gradient({{engine::Color{1, 0, 0, 1}, 0}, {engine::Color{0, 0, 1, 1}, 1}}, {{1, 0}});
        indicator->loopDuration = loopDuration;
        indicator->colorName = "_BaseColor";
        engine::World::Get().Activate(o);
    }
    // Reads the colour back from the renderer's property block. If no override was written, the
    // result is the clear colour.
    engine::Color Shown() const {
        engine::MaterialPropertyBlock block;
        renderer->GetPropertyBlock(block);
        return block.GetColor(colorId, engine::Color::Clear());
    }
};

TEST_F(Indicator, SamplesItsLoopAtEachStepAndStartsOverAfterTheEnd) {
    engine::Time::SetFixedDeltaTime(0.25f);
    Make(1);
    // The first step samples 0 before any time is added, and the end value 1 is itself shown for
    // one step before the loop returns to 0.
    const float expected[] = {0, 0.25f, 0.5f, 0.75f, 1, 0, 0.25f};
    for (float progress : expected) {
        Steps(1);
        EXPECT_FLOAT_EQ(indicator->progress, progress);
        EXPECT_FLOAT_EQ(indicator->GetTransform().LocalScale().x, 1 + progress);
        EXPECT_NEAR(Shown().b, progress, 1e-5f);
    }
}

TEST_F(Indicator, KeepsOtherOverridesOfTheRendererAndRestartsWhenEnabledAgain) {
    Make(1);
    Steps(10);
    engine::MaterialPropertyBlock block;
    renderer->GetPropertyBlock(block);
    block.SetColor(otherId, engine::Color{0, 1, 0, 1});
    // The block now holds the indicator's colour and a foreign one. The next step must change its
    // own entry without dropping the other.
    renderer->SetPropertyBlock(block);
    Steps(1);
    renderer->GetPropertyBlock(block);
    EXPECT_EQ(block.GetColor(otherId), (engine::Color{0, 1, 0, 1}));

    // Eleven steps have brought the progress to 10 * 0.02 = 0.2, so a 0 after enabling again shows
    // a restart and not a continuation.
    indicator->SetEnabled(false);
    indicator->SetEnabled(true);
    Steps(1);
    EXPECT_FLOAT_EQ(indicator->progress, 0);
}

TEST_F(Indicator, ALoopOfNoLengthHoldsItsFirstSampleAndWarnsOnce) {
    // Capturing starts before Make, so a warning given during activation is counted too.
    engine::LogCapture log;
    Make(0);
    Steps(5);
    indicator->SetEnabled(false);
    indicator->SetEnabled(true);
    Steps(5);
    EXPECT_FLOAT_EQ(indicator->progress, 0);
    EXPECT_FLOAT_EQ(indicator->GetTransform().LocalScale().x, 1);
    // Dividing the elapsed time by a zero duration would give NaN or infinity, which would spread
    // into the scale and the colour.
    EXPECT_TRUE(std::isfinite(Shown().r));
    EXPECT_EQ(Shown(), (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "loopDuration"), 1);
}

TEST_F(Props, ABillboardStaysParallelToTheViewWhenTheCameraMovesSideways) {
    auto& holder = engine::SceneObject::CreateDormant("Cameras");
    auto& cameras = holder.AddComponent<Pelkor::CameraSystem::CameraManager>();
    auto& cameraObject = engine::SceneObject::CreateDormant("GameplayCamera");
    cameraObject.GetTransform().SetParent(&holder.GetTransform(), false);
    // The manager gets its camera while both objects are dormant, so the reference is in place
    // when the holder is activated.
    cameras.gameplayCamera = &cameraObject.AddComponent<engine::Camera>();
    engine::World::Get().Activate(holder);
    engine::Transform& camera = cameraObject.GetTransform();
    camera.SetPosition({0, 10, -8});
    camera.SetEulerAngles({46, 20, 0});

    auto& sign = engine::SceneObject::Create("Sign");
    sign.GetTransform().SetPosition({4, 0, 6});
    sign.AddComponent<Ostrane::Runtime::MeshUtility::BillboardController>();
    // Only the camera's position changes. A sign that turned towards that position would swing
    // with x, while one that copies the view direction keeps the same orientation.
    for (float x : {0.0f, -6.0f, 9.0f}) {
        camera.SetPosition({x, 10, -8});
        engine::World::Get().Tick(1.0f / 60);
        EXPECT_NEAR(AngleBetween(sign.GetTransform().Forward(), camera.Forward()), 0, 0.05f);
        EXPECT_NEAR(AngleBetween(sign.GetTransform().Up(), camera.Up()), 0, 0.05f);
    }
}

} // namespace
