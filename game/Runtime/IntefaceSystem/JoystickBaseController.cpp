/*
 * Places, shows and hides the joystick's ring and measures its radius. OnCreate resolves the
 * references and hides the ring, and OnStart then uses the rectangle for the radius. Until OnStart
 * has run, both radius values read 0, so a knob clamped against them cannot leave the centre.
 */
#include "Runtime/IntefaceSystem/JoystickBaseController.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"

ENGINE_REGISTER_COMPONENT(Ostrane::Runtime::IntefaceSystem::JoystickBaseController,
                          "Ostrane.Runtime.IntefaceSystem.JoystickBaseController")

namespace Ostrane::Runtime::IntefaceSystem {

void JoystickBaseController::OnCreate() {
    // Scene data normally names them; the object's own are the ones meant.
    if (!renderer) renderer = GetComponent<engine::CanvasRenderer>();
    if (!rectTransform) rectTransform = GetComponent<engine::RectTransform>();
    if (renderer)
        renderer->SetAlpha(0);
    else
        engine::Log::Error("JoystickBaseController on '{}' has no canvas renderer", Owner().Name());
}

void JoystickBaseController::OnStart() {
    engine::Canvas* canvas = GetComponentInParent<engine::Canvas>();
    // Off a canvas the scale falls back to 1, leaving the radius in unscaled units.
    const float scale = canvas ? canvas->RootCanvas().ScaleFactor() : 1.0f;
    if (!canvas) engine::Log::Error("JoystickBaseController on '{}' is not on a canvas", Owner().Name());
    const float height = rectTransform ? rectTransform->Size().y : 0.0f;
    // Half the height in screen pixels: a height of 200 at scale 1.5 gives 150. Later changes to
    // the scale or size are not picked up.
    radius_ = scale * height * 0.5f;
    sqrRadius_ = radius_ * radius_;
}

engine::Vec3 JoystickBaseController::Position() const { return GetTransform().Position(); }

engine::Vec2 JoystickBaseController::AnchoredPosition() const {
    return rectTransform ? rectTransform->AnchoredPosition() : engine::Vec2(0, 0);
}

void JoystickBaseController::Move(engine::Vec2 position) { GetTransform().SetPosition({position.x, position.y, 0}); }

void JoystickBaseController::Cull(bool cull) {
    // Only the alpha changes; the object stays active and can still be moved while hidden.
    if (renderer) renderer->SetAlpha(cull ? 0.0f : 1.0f);
}

} // namespace Ostrane::Runtime::IntefaceSystem
