#include "Framework/InputSystem/BackgroundController.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

#include <cmath>

ENGINE_REGISTER_COMPONENT(Pelkor::InputSystem::BackgroundController, "Pelkor.InputSystem.BackgroundController")

namespace Pelkor::InputSystem {

void BackgroundController::Fields(engine::FieldVisitor& v) {
    v("renderer", renderer);
    v("camera", camera);
}

void BackgroundController::OnCreate() {
    // What an editor would find when the component is edited, found when the scene loads instead.
    if (!renderer) renderer = GetComponent<engine::SpriteRenderer>();
    if (!camera) camera = GetComponentInParent<engine::Camera>();
    AdjustBackground();
}

void BackgroundController::AdjustBackground() {
    // Without a camera there is no view to fill, and no aspect to size by: left as it is.
    if (!camera) {
        engine::Log::Warning("BackgroundController on '{}' has no camera: the background is left as it is",
                             Owner().Name());
        return;
    }
    engine::Transform& self = GetTransform();
    self.SetLocalPosition({0, 0, camera->farClipPlane - 1});
    const float z = self.LocalPosition().z;
    const float height = 2.0f * std::tan(camera->fieldOfView * 0.017453292f * 0.5f) * z;
    if (!renderer) return;
    renderer->SetSize({camera->Aspect() * height, height});
}

} // namespace Pelkor::InputSystem
