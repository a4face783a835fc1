/*
 * Moves the joystick's knob in answer to the touch pad's down, drag and up events. A press fixes
 * the centre that later drags are measured from, and moves the ring there. Drags place the knob
 * freely inside the ring's radius and on its edge beyond it. The knob and ring share one alpha, so
 * they appear and vanish together.
 */
#include "Runtime/IntefaceSystem/JoystickController.h"

#include "Framework/InputSystem/InputManager.h"
#include "Input/TouchPad.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

#include <cmath>

ENGINE_REGISTER_COMPONENT(Ostrane::Runtime::IntefaceSystem::JoystickController,
                          "Ostrane.Runtime.IntefaceSystem.JoystickController")

namespace Ostrane::Runtime::IntefaceSystem {

using Pelkor::InputSystem::InputManager;

void JoystickController::OnCreate() {
    if (!renderer) renderer = GetComponent<engine::CanvasRenderer>();
    if (!rectTransform) rectTransform = GetComponent<engine::RectTransform>();
    if (renderer)
        renderer->SetAlpha(0);
    else
        engine::Log::Error("JoystickController on '{}' has no canvas renderer", Owner().Name());
    if (rectTransform) rectTransform->SetAnchoredPosition({0, 0});
}

void JoystickController::OnStart() {
    InputManager* input = InputManager::Instance();
    TouchPad* pad = input ? input->MainTouchPad().Get() : nullptr;
    if (!pad) {
        engine::Log::Error("JoystickController on '{}': there is no main touch pad to follow", Owner().Name());
        return;
    }
    pad->onDown += engine::Bind(this, &JoystickController::PointerDownHandler);
    pad->onDrag += engine::Bind(this, &JoystickController::DragHandler);
    pad->onUp += engine::Bind(this, &JoystickController::PointerUpHandler);
    // Keeps the very pad that was bound, so OnDestroy unbinds from that one without asking the
    // manager again.
    subscribed_ = pad;
}

void JoystickController::OnDestroy() {
    if (TouchPad* pad = subscribed_.Get()) {
        pad->onDown -= engine::Bind(this, &JoystickController::PointerDownHandler);
        pad->onDrag -= engine::Bind(this, &JoystickController::DragHandler);
        pad->onUp -= engine::Bind(this, &JoystickController::PointerUpHandler);
    }
}

void JoystickController::SetAlpha(float alpha) {
    if (renderer) renderer->SetAlpha(alpha);
    if (joysticBase && joysticBase->renderer) joysticBase->renderer->SetAlpha(alpha);
}

void JoystickController::PointerDownHandler(engine::PointerData& data) {
    SetAlpha(1);
    // Stored before the ring check, so drags are measured from this press even when no ring is
    // assigned.
    joystickCenter = data.position;
    if (!joysticBase) {
        engine::Log::Error("JoystickController on '{}' has no ring", Owner().Name());
        return;
    }
    joysticBase->Move(joystickCenter);
    // Has to follow the ring's move, because the knob copies the ring's new position.
    GetTransform().SetPosition(joysticBase->Position());
}

void JoystickController::DragHandler(engine::PointerData& data) {
    const engine::Vec2 d = data.position - joystickCenter;
    const float radius = joysticBase ? joysticBase->Radius() : 0.0f;
    const float sqrRadius = joysticBase ? joysticBase->SqrRadius() : 0.0f;
    engine::Vec2 knob = data.position;
    // Without a ring the radius is 0, so this branch is always taken and the knob stays at the
    // centre.
    if (d.x * d.x + d.y * d.y >= sqrRadius) {
        // Signed angle of d from +x: |d x (1,0,0)| against d . (1,0,0), negated below the axis.
        float angle = std::atan2(std::fabs(d.y), d.x);
        // With centre (100, 100), radius 50 and the finger at (100, 0), d is (0, -100); the angle
        // of 90 degrees becomes -90 and the knob lands at (100, 50).
        if (d.y < 0) angle = -angle;
        knob = joystickCenter + radius * engine::Vec2(std::cos(angle), std::sin(angle));
    }
    GetTransform().SetPosition({knob.x, knob.y, 0});
}

void JoystickController::PointerUpHandler(engine::PointerData&) { SetAlpha(0); }

} // namespace Ostrane::Runtime::IntefaceSystem
