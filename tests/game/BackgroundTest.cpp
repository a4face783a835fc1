// The background fitter under a camera, and train levels swapping the gameplay camera's backdrop and
// far distance for their lifetime.
#include "Framework/CameraSystem/CameraManager.h"
#include "Framework/InputSystem/BackgroundController.h"
#include "Runtime/LevelSystem/TrainLevelAdjuster.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/SpriteRenderer.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Camera;
using engine::SpriteRenderer;
using Pelkor::InputSystem::BackgroundController;

namespace {

// Plain pointers to objects the world owns. camera or sprite stays null when Build was told to
// leave that part out.
struct Backdrop {
    Camera* camera = nullptr;
    BackgroundController* fitter = nullptr;
    SpriteRenderer* sprite = nullptr;
};

/// A camera with a background object under it; `withCamera` false leaves the background alone.
Backdrop Build(float far, float fov, float aspect, bool withRenderer = true, bool withCamera = true) {
    Backdrop b;
    // Both objects stay dormant until they are fully set up, so the fitter first runs with the
    // final camera values and with its parent in place.
    auto& root = engine::SceneObject::CreateDormant("GameplayCamera");
    if (withCamera) {
        b.camera = &root.AddComponent<Camera>();
        b.camera->farClipPlane = far;
        b.camera->fieldOfView = fov;
        b.camera->SetAspect(aspect);
    }
    auto& bg = engine::SceneObject::CreateDormant("Background");
    bg.GetTransform().SetParent(&root.GetTransform(), false);
    // A position no fit would produce, so a test can tell a background that was moved from one
    // left alone.
    bg.GetTransform().SetLocalPosition({1, 2, 3});
    if (withRenderer) {
        b.sprite = &bg.AddComponent<SpriteRenderer>();
        b.sprite->drawMode = engine::SpriteDrawMode::Sliced;
    }
    b.fitter = &bg.AddComponent<BackgroundController>();
    // The fitting happens during this activation; the tests read the result without a tick.
    engine::World::Get().Activate(root);
    return b;
}

TEST(BackgroundFitting, FillsTheViewJustInFrontOfTheFarPlane) {
    Backdrop b = Build(101, 60, 0.5f);
    EXPECT_EQ(b.fitter->Renderer().Get(), b.sprite); // found on its own object
    const engine::Vec3 at = b.fitter->GetTransform().LocalPosition();
    EXPECT_EQ(at, engine::Vec3(0, 0, 100));
    // The view height at distance d is 2 * d * tan(fov / 2). With the far plane at 101 the
    // background sits at 100, and 60 degrees gives 200 * tan(30°) = 115.47. The width is the
    // height times the aspect of 0.5, about 57.7.
    const float height = 200 * std::tan(30 * 0.017453292f);
    // Checks the test's own formula against a known number before the sprite is compared with it.
    EXPECT_NEAR(height, 115.47f, 0.01f);
    EXPECT_NEAR(b.sprite->Size().y, height, 1e-3f);
    EXPECT_NEAR(b.sprite->Size().x, height * 0.5f, 1e-3f);
}

TEST(BackgroundFitting, WithoutARendererItIsMovedButNotResizedAndWithoutACameraLeftAlone) {
    Backdrop moved = Build(101, 60, 0.5f, /*withRenderer=*/false);
    EXPECT_EQ(moved.fitter->GetTransform().LocalPosition(), engine::Vec3(0, 0, 100));

    engine::LogCapture log;
    Backdrop alone = Build(101, 60, 0.5f, true, /*withCamera=*/false);
    EXPECT_EQ(alone.fitter->GetTransform().LocalPosition(), engine::Vec3(1, 2, 3));
    // Without a camera there is nothing to fit to, so the size keeps its starting value and a
    // warning is logged.
    EXPECT_EQ(alone.sprite->Size(), engine::Vec2(1, 1));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "has no camera"), 1);
}

/// The camera holder of the first scene with the fitted backdrop, and level scenes that come and go.
struct TrainLevels : ::testing::Test {
    engine::World& world = engine::World::Get();
    Backdrop boot;
    std::shared_ptr<engine::Sprite> sky = engine::Sprite::Create(nullptr, {0, 0, 4, 4});
    std::shared_ptr<engine::Sprite> tunnel = engine::Sprite::Create(nullptr, {0, 0, 8, 8});

    TrainLevels() {
        // A far plane at 140 puts the backdrop at 139, the place the tests expect it to keep.
        boot = Build(140, 52, 0.5625f);
        boot.sprite->sprite = sky;
        auto& holder = engine::SceneObject::CreateDormant("CameraHolder");
        auto& cameras = holder.AddComponent<Pelkor::CameraSystem::CameraManager>();
        cameras.gameplayCamera = boot.camera;
        world.Activate(holder);
    }

    // Makes a level scene and sets it active; with train set, the level carries an adjuster. The
    // far default of 260 differs from the camera's 140, so a swap shows in the number.
    engine::Scene& Level(const char* name, bool train, float far = 260) {
        engine::Scene& scene = world.CreateScene(name);
        world.SetActiveScene(&scene);
        auto& level = engine::SceneObject::CreateDormant(name);
        if (train) {
            // Both fields are filled in while the level is dormant because the adjuster does its
            // swap on activation.
            auto& adjuster = level.AddComponent<Ostrane::Runtime::LevelSystem::TrainLevelAdjuster>();
            adjuster.cameraBackground = tunnel;
            adjuster.cameraFarClipPlane = far;
        }
        // Activating the level inside its own scene ties the adjuster's life to that scene, so
        // unloading it is what ends the swap.
        world.Activate(level, &scene);
        return scene;
    }
};

TEST_F(TrainLevels, ATrainLevelSwapsTheBackdropAndFarDistanceAndTheNextLevelGetsThemBack) {
    engine::Scene& train = Level("Level_2", true);
    EXPECT_EQ(boot.sprite->sprite, tunnel);
    EXPECT_FLOAT_EQ(boot.camera->farClipPlane, 260);
    // Fitted once at boot: the picture keeps its place, still inside the longer view.
    EXPECT_EQ(boot.fitter->GetTransform().LocalPosition(), engine::Vec3(0, 0, 139));

    // The old values come back through this unload. The level after it has no adjuster, so nothing
    // else could have set them.
    world.UnloadScene(train);
    Level("Level_3", false);
    EXPECT_EQ(boot.sprite->sprite, sky);
    EXPECT_FLOAT_EQ(boot.camera->farClipPlane, 140);
}

TEST_F(TrainLevels, ABackgroundGoneBeforeTheLevelEndsRestoresNothing) {
    engine::Scene& train = Level("Level_2", true);
    // The sprite to restore is gone while the level still runs. The adjuster then leaves the far
    // distance alone too, so it stays at 260 instead of returning to 140.
    world.Destroy(boot.sprite->Owner());
    world.Tick(0); // deferred destruction
    world.UnloadScene(train);
    EXPECT_FLOAT_EQ(boot.camera->farClipPlane, 260);
}

TEST_F(TrainLevels, WithoutABackgroundUnderTheCameraNothingIsChanged) {
    // Gone before the level starts, so the adjuster finds no sprite to swap. It logs one error and
    // does not apply the far distance on its own: 140 stays.
    world.Destroy(boot.fitter->Owner());
    world.Tick(0);
    engine::LogCapture log;
    Level("Level_2", true);
    EXPECT_FLOAT_EQ(boot.camera->farClipPlane, 140);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "no background to swap"), 1);
}

} // namespace
