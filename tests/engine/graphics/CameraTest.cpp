#include "engine/core/Core.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Screen.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;

namespace {
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
} // namespace

TEST(Camera, ScreenToWorldAtSixtyDegreesOnTheDefaultScreen) {
    auto& cam = SceneObject::Create("Cam").AddComponent<Camera>();
    cam.fieldOfView = 60;
    ASSERT_EQ(cam.PixelWidth(), 1080);
    ASSERT_EQ(cam.PixelHeight(), 1920);
    const float t = std::tan(30 * math::kDeg2Rad); // half height per unit of distance
    const float aspect = 1080.0f / 1920.0f;
    struct Case {
        Vec3 screen, world;
    } cases[] = {
        {{540, 960, 10}, {0, 0, 10}},
        {{1080, 1920, 10}, {10 * t * aspect, 10 * t, 10}},
        {{0, 0, 2}, {-2 * t * aspect, -2 * t, 2}},
        {{0, 1920 - 1920 / 5, 0.3f}, {-0.3f * t * aspect, 0.6f * 0.3f * t, 0.3f}}, // 1536: four fifths up
    };
    for (auto& c : cases) {
        ExpectNear(cam.ScreenToWorldPoint(c.screen), c.world);
        ExpectNear(cam.WorldToScreenPoint(c.world), c.screen, 0.05f);
    }
}

TEST(Camera, FollowsItsTransformAndScreenSize) {
    Screen::SetSize(1000, 500);
    auto& o = SceneObject::Create("Cam");
    auto& cam = o.AddComponent<Camera>();
    cam.fieldOfView = 90;
    EXPECT_FLOAT_EQ(cam.Aspect(), 2.0f);
    o.GetTransform().SetPosition({1, 2, 3});
    o.GetTransform().SetRotation(math::Euler({0, 90, 0})); // looking along +X
    ExpectNear(cam.ScreenToWorldPoint({500, 250, 4}), {5, 2, 3});
    // Right edge at distance 1 is 2 units to the camera's right (tan 45 × aspect 2), i.e. -Z.
    ExpectNear(cam.ScreenToWorldPoint({1000, 250, 1}), {2, 2, 1});
    cam.SetAspect(1.0f);
    ExpectNear(cam.ScreenToWorldPoint({1000, 250, 1}), {2, 2, 2});

    Ray r = cam.ScreenPointToRay({500, 250, 0});
    ExpectNear(r.direction, {1, 0, 0});
    ExpectNear(r.origin, {1 + cam.nearClipPlane, 2, 3});
    // A point behind the camera reports a negative depth.
    EXPECT_LT(cam.WorldToScreenPoint({0, 2, 3}).z, 0);
}

TEST(Camera, BackgroundFittingHeightAtFarClip) {
    // The numbers the background fitter relies on: fov 60, far 101 → z 100, height ≈ 115.47.
    auto& cam = SceneObject::Create("Cam").AddComponent<Camera>();
    cam.farClipPlane = 101;
    Vec3 top = cam.ScreenToWorldPoint({540, 1920, cam.farClipPlane - 1});
    Vec3 bottom = cam.ScreenToWorldPoint({540, 0, cam.farClipPlane - 1});
    EXPECT_NEAR(top.y - bottom.y, 200 * std::tan(30 * math::kDeg2Rad), 1e-3);
}

TEST(Camera, MainIsTheEnabledCameraTaggedMainCamera) {
    auto& a = SceneObject::Create("A").AddComponent<Camera>();
    auto& bo = SceneObject::Create("B");
    bo.SetTag("MainCamera");
    auto& b = bo.AddComponent<Camera>();
    (void)a;
    EXPECT_EQ(Camera::Main(), &b);
    bo.SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST(ActiveLists, StayBoundedByTheirLiveMembersWhenNothingDraws) {
    // A headless run has no renderer to compact the lists: objects enabled and disabled level after
    // level must not leave a hole each.
    auto& first = SceneObject::Create("First");
    auto& firstCam = first.AddComponent<Camera>();
    auto& firstRenderer = first.AddComponent<MeshRenderer>();
    auto& churn = SceneObject::Create("Churn");
    auto& cam = churn.AddComponent<Camera>();
    auto& renderer = churn.AddComponent<MeshRenderer>();
    churn.AddComponent<Light>();
    for (int i = 0; i < 10000; ++i) {
        churn.SetActive(false);
        churn.SetActive(true);
    }
    EXPECT_LE(Camera::Active().size(), 64u);
    EXPECT_LE(Renderer::Active().size(), 64u);
    EXPECT_EQ(Light::Main(), churn.GetComponent<Light>());
    auto listed = [](const auto& list, const auto* item) { return std::count(list.begin(), list.end(), item); };
    EXPECT_EQ(Camera::Active().front(), &firstCam); // the order of becoming active is kept
    EXPECT_EQ(Renderer::Active().front(), &firstRenderer);
    EXPECT_EQ(listed(Camera::Active(), &cam), 1);
    EXPECT_EQ(listed(Renderer::Active(), &renderer), 1);
    churn.SetActive(false);
    EXPECT_EQ(listed(Camera::Active(), &cam), 0);
    EXPECT_EQ(listed(Renderer::Active(), &renderer), 0);
}
