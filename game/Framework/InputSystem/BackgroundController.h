#pragma once
// BackgroundController: keeps a flat background sprite filling a perspective camera's whole view.
// The sprite sits under the camera, is pushed to 1 unit in front of the far clipping plane and sized
// to the view's width and height there. Fitted once, when created: later changes of screen size,
// field of view or far distance are not followed. The sprite renderer must draw Sliced or Tiled,
// the modes that honour a size.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/SpriteRenderer.h"

namespace Pelkor::InputSystem {

class BackgroundController : public engine::Component {
public:
    engine::Ref<engine::SpriteRenderer> Renderer() const { return renderer; }

    void OnCreate() override;
    void Fields(engine::FieldVisitor& v) override;

    /// Unset in the scene: the sprite renderer on this object.
    engine::Ref<engine::SpriteRenderer> renderer;
    /// Unset in the scene: the nearest camera on this object or its parents.
    engine::Ref<engine::Camera> camera;

private:
    void AdjustBackground();
};

} // namespace Pelkor::InputSystem
