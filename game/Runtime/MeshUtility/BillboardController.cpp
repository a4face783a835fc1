/*
 * Copies the gameplay camera's facing onto its object late in each frame, looking the camera up
 * anew every time, so a changed camera is followed.
 */
#include "Runtime/MeshUtility/BillboardController.h"

#include "Framework/CameraSystem/CameraManager.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(Ostrane::Runtime::MeshUtility::BillboardController,
                          "Ostrane.Runtime.MeshUtility.BillboardController")

namespace Ostrane::Runtime::MeshUtility {

void BillboardController::OnLateFrame() {
    auto* cameras = Pelkor::CameraSystem::CameraManager::Instance();
    engine::Camera* camera = cameras ? cameras->GameplayCamera().Get() : nullptr;
    if (!camera) return; // between levels the view may have no camera; nothing to face
    const engine::Quat q = camera->GetTransform().Rotation();
    engine::Transform& self = Transform();
    // Aims one step ahead of the object itself: at (5, 0, 0), with the view along (0, 0, 1), the
    // target is (5, 0, 1).
    self.LookAt(self.Position() + q * engine::math::kForward, q * engine::math::kUp);
}

} // namespace Ostrane::Runtime::MeshUtility
