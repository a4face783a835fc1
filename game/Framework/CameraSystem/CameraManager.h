#pragma once
// CameraManager: holds the gameplay and result cameras with their pipeline data, so level objects,
// the crowd and the result window reach them from anywhere. Its transform is the gameplay camera's
// home between levels: the crowd takes the camera during a level and hands it back before the level
// scene goes, so the holder survives scene loads.
#include "Game/SingletonComponent.h"

#include "engine/core/Ref.h"
#include "engine/graphics/Camera.h"

namespace Pelkor::CameraSystem {

class CameraManager : public SingletonComponent<CameraManager> {
public:
    engine::Ref<engine::Camera> GameplayCamera() const { return gameplayCamera; }
    engine::Ref<engine::Camera> ResultCamera() const { return resultCamera; }
    engine::Ref<engine::CameraRenderData> GameplayCameraData() const { return gameplayData; }
    engine::Ref<engine::CameraRenderData> ResultCameraData() const { return resultData; }

    void OnCreate() override;
    void Fields(engine::FieldVisitor& v) override;

    engine::Ref<engine::Camera> gameplayCamera;
    engine::Ref<engine::Camera> resultCamera;
    engine::Ref<engine::CameraRenderData> gameplayData;
    engine::Ref<engine::CameraRenderData> resultData;
};

} // namespace Pelkor::CameraSystem
