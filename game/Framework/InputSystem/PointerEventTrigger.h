#pragma once
// PointerEventTrigger: receives every kind of pointer notification of the user-interface event
// system on its object and hands each to the entries of its list whose kind matches. The input
// manager fills the list with one entry per kind.
#include "Framework/InputSystem/PointerEventTriggerType.h"
#include "Framework/InputSystem/PointerTriggerEvent.h"

#include "engine/core/Component.h"
#include "engine/ui/PointerReceivers.h"

#include <vector>

namespace Pelkor::InputSystem {

class PointerEventTrigger : public engine::Component,
                            public engine::BeginDragReceiver,
                            public engine::DragReceiver,
                            public engine::DropReceiver,
                            public engine::EndDragReceiver,
                            public engine::PotentialDragReceiver,
                            public engine::PointerClickReceiver,
                            public engine::PointerDownReceiver,
                            public engine::PointerEnterReceiver,
                            public engine::PointerExitReceiver,
                            public engine::PointerUpReceiver,
                            public engine::ScrollReceiver {
public:
    struct Entry {
        PointerEventTriggerType eventID = PointerEventTriggerType::PointerClick;
        PointerTriggerEvent callback;
        void Fields(engine::FieldVisitor& v) {
            v("eventID", eventID);
            v("callback", callback);
        }
    };

    /// The entry list (both names read and write the same list).
    std::vector<Entry>& triggers() { return m_Delegates; }
    void SetTriggers(std::vector<Entry> list) { m_Delegates = std::move(list); }
    std::vector<Entry>& delegates() { return m_Delegates; }
    void SetDelegates(std::vector<Entry> list) { m_Delegates = std::move(list); }

    void OnBeginDrag(engine::PointerData& data) override;
    void OnDrag(engine::PointerData& data) override;
    void OnDrop(engine::PointerData& data) override;
    void OnEndDrag(engine::PointerData& data) override;
    void OnInitializePotentialDrag(engine::PointerData& data) override;
    void OnPointerClick(engine::PointerData& data) override;
    void OnPointerDown(engine::PointerData& data) override;
    void OnPointerEnter(engine::PointerData& data) override;
    void OnPointerExit(engine::PointerData& data) override;
    void OnPointerUp(engine::PointerData& data) override;
    void OnScroll(engine::PointerData& data) override;

    void Fields(engine::FieldVisitor& v) override { v("m_Delegates", m_Delegates); }

private:
    /// Invokes every entry of that kind, in list order.
    void Execute(PointerEventTriggerType id, engine::PointerData& data);

    std::vector<Entry> m_Delegates;
};

} // namespace Pelkor::InputSystem
