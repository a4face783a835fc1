/*
 * Checks that the camera holder hands out the gameplay and result cameras with their render data,
 * and that its references stay right while the gameplay camera is lent to a level. A camera moved
 * under a level's anchor joins that level's scene, so its fate depends on whether it is moved back
 * before the unload. One test returns it in time and the other leaves it there.
 */
#include "Framework/CameraSystem/CameraManager.h"

#include "engine/core/World.h"
#include "engine/graphics/Camera.h"

#include <gtest/gtest.h>

using engine::Camera;
using engine::CameraRenderData;
using engine::CameraRenderType;
using Pelkor::CameraSystem::CameraManager;

namespace {

/// The first scene's camera holder: the gameplay camera (Base) with the result camera (Overlay) in
/// its stack, both under the holder.
struct CameraHolder : ::testing::Test {
    engine::World& world = engine::World::Get();
    CameraManager* holder = nullptr;
    Camera* gameplay = nullptr;
    Camera* result = nullptr;

    CameraHolder() {
        auto& root = engine::SceneObject::CreateDormant("Cameras");
        holder = &root.AddComponent<CameraManager>();
        // Makes a dormant child of the holder with its render data and camera, and returns both.
        // As children of root, the two cameras wake together with the holder.
        auto camera = [&](const char* name, CameraRenderType type) -> std::pair<Camera*, CameraRenderData*> {
            auto& o = engine::SceneObject::CreateDormant(name);
            o.GetTransform().SetParent(&root.GetTransform(), false);
            auto& data = o.AddComponent<CameraRenderData>();
            data.renderType = type;
            return {&o.AddComponent<Camera>(), &data};
        };
        auto [g, gData] = camera("GameplayCamera", CameraRenderType::Base);
        auto [r, rData] = camera("ResultCamera", CameraRenderType::Overlay);
        gData->cameraStack.emplace_back(r);
        // The references are filled in before root is activated, so the holder wakes with both
        // cameras and their data already known.
        holder->gameplayCamera = g;
        holder->resultCamera = r;
        holder->gameplayData = gData;
        holder->resultData = rData;
        gameplay = g;
        result = r;
        world.Activate(root);
    }

    /// A level scene with the crowd's camera anchor in it.
    engine::Transform& LevelAnchor(engine::Scene*& level) {
        // The scene is handed back through the parameter so the test can unload it. It is made
        // active first because Create puts the anchor in the active scene.
        level = &world.CreateScene("Level_0");
        world.SetActiveScene(level);
        auto& anchor = engine::SceneObject::Create("CameraFollow").GetTransform();
        anchor.SetPosition({0, 10, -8});
        return anchor;
    }
};

TEST_F(CameraHolder, GivesEveryoneTheTwoCamerasAndTheirPipelineData) {
    ASSERT_EQ(CameraManager::Instance(), holder);
    EXPECT_EQ(holder->GameplayCamera().Get(), gameplay);
    EXPECT_EQ(holder->ResultCamera().Get(), result);
    EXPECT_EQ(holder->GameplayCameraData()->renderType, CameraRenderType::Base);
    EXPECT_EQ(holder->ResultCameraData()->renderType, CameraRenderType::Overlay);
    ASSERT_EQ(holder->GameplayCameraData()->cameraStack.size(), 1u);
    EXPECT_EQ(holder->GameplayCameraData()->cameraStack[0].Get(), result);
    // The camera finds the render data on its own object, and it must be the same component the
    // holder gives out.
    EXPECT_EQ(gameplay->RenderData(), holder->GameplayCameraData().Get());
}

TEST_F(CameraHolder, TheGameplayCameraHandedBackBeforeTheLevelGoesSurvivesItWhereItWas) {
    // The holder was activated without naming a scene and lives in the survivor scene, so
    // unloading a level does not take it away.
    EXPECT_EQ(holder->Owner().GetScene(), &world.SurvivorScene());
    engine::Scene* level = nullptr;
    engine::Transform& anchor = LevelAnchor(level);

    // The crowd takes the camera under its main member's anchor and the crowd moves on.
    engine::Transform& camera = holder->GameplayCamera()->GetTransform();
    // Passing false keeps the local values instead of the world position. The reparenting also
    // moves the camera's object into the anchor's scene, as checked below.
    camera.SetParent(&anchor, false);
    camera.SetLocalPosition({0, 2, -3});
    anchor.SetPosition({5, 10, 20});
    // The anchor at (5, 10, 20) plus the local offset (0, 2, -3) puts the camera at (5, 12, 17).
    const engine::Vec3 filmedFrom = camera.Position();
    EXPECT_EQ(camera.Owner().GetScene(), level);

    // Level over: back home, keeping its world position, then the level scene is replaced.
    camera.SetParent(&CameraManager::Instance()->GetTransform(), true);
    // Must come after the camera has been moved back, because unloading destroys whatever is still
    // in the level's scene.
    world.UnloadScene(*level);

    ASSERT_TRUE(holder->GameplayCamera());
    EXPECT_EQ(holder->GameplayCamera()->GetTransform().Parent(), &holder->GetTransform());
    EXPECT_EQ(holder->GameplayCamera()->GetTransform().Position(), filmedFrom);
    EXPECT_TRUE(holder->GameplayCamera()->Owner().ActiveInHierarchy());
}

TEST_F(CameraHolder, ACameraLeftInAnUnloadedLevelReadsEmptyRatherThanDangling) {
    engine::Scene* level = nullptr;
    engine::Transform& anchor = LevelAnchor(level);
    gameplay->GetTransform().SetParent(&anchor, false);
    // The camera goes with the level, and so does its render data on the same object. The holder's
    // references to both then read empty, while the result camera, still under the holder, is
    // unaffected.
    world.UnloadScene(*level);
    EXPECT_FALSE(holder->GameplayCamera());
    EXPECT_TRUE(holder->ResultCamera());
    EXPECT_FALSE(holder->GameplayCameraData());
}

} // namespace
