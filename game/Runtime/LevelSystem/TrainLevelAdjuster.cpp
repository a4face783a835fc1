/*
 * Swaps two settings of the gameplay camera while a level lives: its background sprite and its far
 * clip distance. OnCreate finds the camera through the camera manager, saves both old values and
 * writes the new ones; OnDestroy writes the saved ones back. The references kept by OnCreate tell
 * OnDestroy what there is to restore.
 */
#include "Runtime/LevelSystem/TrainLevelAdjuster.h"

#include "Framework/CameraSystem/CameraManager.h"
#include "Framework/InputSystem/BackgroundController.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(Ostrane::Runtime::LevelSystem::TrainLevelAdjuster,
                          "Ostrane.Runtime.LevelSystem.TrainLevelAdjuster")

namespace Ostrane::Runtime::LevelSystem {

void TrainLevelAdjuster::Fields(engine::FieldVisitor& v) {
    v("cameraBackground", cameraBackground);
    v("cameraFarClipPlane", cameraFarClipPlane);
}

void TrainLevelAdjuster::OnCreate() {
    auto* cameras = Pelkor::CameraSystem::CameraManager::Instance();
    engine::Camera* camera = cameras ? cameras->GameplayCamera().Get() : nullptr;
    auto* fitter = camera ? camera->GetComponentInChildren<Pelkor::InputSystem::BackgroundController>() : nullptr;
    // Nothing is changed unless it can be given back when the level goes.
    if (!fitter || !fitter->Renderer()) {
        engine::Log::Error("TrainLevelAdjuster on '{}': the gameplay camera has no background to swap", Owner().Name());
        return;
    }
    camera_ = camera;
    background = fitter->Renderer();
    // Each old value is saved before its overwrite; the other way round, OnDestroy would restore
    // the level's own setting.
    originBackground = background->sprite;
    background->sprite = cameraBackground;
    originFarClipPlane = camera->farClipPlane;
    camera->farClipPlane = cameraFarClipPlane;
}

void TrainLevelAdjuster::OnDestroy() {
    // Also empty when OnCreate gave up early, so unsaved defaults such as a far distance of 0
    // never reach the camera.
    if (!background) return;
    background->sprite = originBackground;
    if (camera_) camera_->farClipPlane = originFarClipPlane;
}

} // namespace Ostrane::Runtime::LevelSystem
