#include "Framework/InputSystem/InputManager.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(Pelkor::InputSystem::InputManager, "Pelkor.InputSystem.InputManager")

namespace Pelkor::InputSystem {

void InputManager::OnCreate() {
    SingletonComponent::OnCreate();
    if (!IsInstance()) return; // a rejected duplicate leaves the trigger to the first manager
    PointerEventTrigger* trigger = eventTrigger.Get();
    if (!trigger)
        engine::Log::Error("InputManager on '{}': no pointer-event trigger is set; nothing will be routed",
                           Owner().Name());
    else
        trigger->triggers().clear(); // entries wired in scene data give way to the table
    for (PointerEventTriggerType kind : AllPointerEventTriggerTypes) {
        Entry& entry = inputTriggers[kind];
        if (!trigger) continue;
        PointerEventTrigger::Entry forward;
        forward.eventID = kind;
        forward.callback += engine::Bind(&entry, &Entry::OnTrigger);
        trigger->triggers().push_back(std::move(forward));
    }
}

void InputManager::OnDestroy() {
    // The trigger's entries point at this manager's entries: they must not outlive them.
    if (IsInstance() && !inputTriggers.empty())
        if (PointerEventTrigger* trigger = eventTrigger.Get()) trigger->triggers().clear();
    SingletonComponent::OnDestroy();
}

} // namespace Pelkor::InputSystem
