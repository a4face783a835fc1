/*
 * Funnels the event system's separate pointer callbacks into Execute, tagging each with its kind.
 * Execute then scans the whole entry list, so several entries may share a kind and a kind without
 * entries does nothing. The record is passed by reference, so later handlers see what earlier ones
 * changed in it.
 */
#include "Framework/InputSystem/PointerEventTrigger.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(Pelkor::InputSystem::PointerEventTrigger, "Pelkor.InputSystem.PointerEventTrigger")

namespace Pelkor::InputSystem {

using Type = PointerEventTriggerType;

void PointerEventTrigger::OnBeginDrag(engine::PointerData& d) { Execute(Type::BeginDrag, d); }
void PointerEventTrigger::OnDrag(engine::PointerData& d) { Execute(Type::Drag, d); }
void PointerEventTrigger::OnDrop(engine::PointerData& d) { Execute(Type::Drop, d); }
void PointerEventTrigger::OnEndDrag(engine::PointerData& d) { Execute(Type::EndDrag, d); }
void PointerEventTrigger::OnInitializePotentialDrag(engine::PointerData& d) {
    Execute(Type::InitializePotentialDrag, d);
}
void PointerEventTrigger::OnPointerClick(engine::PointerData& d) { Execute(Type::PointerClick, d); }
void PointerEventTrigger::OnPointerDown(engine::PointerData& d) { Execute(Type::PointerDown, d); }
void PointerEventTrigger::OnPointerEnter(engine::PointerData& d) { Execute(Type::PointerEnter, d); }
void PointerEventTrigger::OnPointerExit(engine::PointerData& d) { Execute(Type::PointerExit, d); }
void PointerEventTrigger::OnPointerUp(engine::PointerData& d) { Execute(Type::PointerUp, d); }
void PointerEventTrigger::OnScroll(engine::PointerData& d) { Execute(Type::Scroll, d); }

void PointerEventTrigger::Execute(PointerEventTriggerType id, engine::PointerData& data) {
    // By index over the count taken first: a handler that adds entries does not see them run now.
    const size_t count = m_Delegates.size();
    // The live size is tested too, because a handler may shorten the list: if the first of three
    // entries clears it, the loop ends at i = 1 instead of reading past the end.
    for (size_t i = 0; i < count && i < m_Delegates.size(); ++i)
        if (m_Delegates[i].eventID == id) m_Delegates[i].callback.Invoke(this, data);
}

} // namespace Pelkor::InputSystem
