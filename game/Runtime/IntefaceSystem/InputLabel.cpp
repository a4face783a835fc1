/*
 * Writes the pointer's position and movement into a text label on each drag event from the input
 * manager. The subscription is made at start and taken back on destruction; with no manager the
 * label logs an error and stays idle.
 */
#include "Runtime/IntefaceSystem/InputLabel.h"

#include "Framework/InputSystem/InputManager.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TextFormat.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(Ostrane::Runtime::IntefaceSystem::InputLabel, "Ostrane.Runtime.IntefaceSystem.InputLabel")

namespace Ostrane::Runtime::IntefaceSystem {

using Pelkor::InputSystem::InputManager;
using Pelkor::InputSystem::PointerEventTriggerType;

namespace {
// Formats each coordinate with one decimal, so 12 and 3.5 become "(12.0, 3.5)".
std::string VectorText(engine::Vec2 v) {
    return "(" + engine::text::Fixed(v.x, 1) + ", " + engine::text::Fixed(v.y, 1) + ")";
}
} // namespace

void InputLabel::OnStart() {
    if (!inputLabel) inputLabel = GetComponent<engine::Text>();
    InputManager* input = InputManager::Instance();
    if (!input) {
        engine::Log::Error("InputLabel on '{}': there is no input manager", Owner().Name());
        return;
    }
    (*input)[PointerEventTriggerType::Drag].callback += engine::Bind(this, &InputLabel::DragHandler);
    // Set only after the handler is bound, so OnDestroy does not try to remove one that was never
    // added.
    subscribed_ = true;
}

void InputLabel::OnDestroy() {
    // The manager is looked up again rather than kept, since it may be gone by the time the label
    // is destroyed.
    if (subscribed_)
        if (InputManager* input = InputManager::Instance())
            (*input)[PointerEventTriggerType::Drag].callback -= engine::Bind(this, &InputLabel::DragHandler);
}

void InputLabel::DragHandler(engine::PointerData& data) {
    if (!inputLabel) {
        engine::Log::Error("InputLabel on '{}' has no text label", Owner().Name());
        return;
    }
    inputLabel->SetText(VectorText(data.position) + "\n" + VectorText(data.delta));
}

} // namespace Ostrane::Runtime::IntefaceSystem
