#pragma once
// InputManager: one routing entry per pointer-event kind. When created it fills its trigger's list
// with one trigger entry per kind, each forwarding to the matching entry here, so anything may
// listen to a kind of pointer notification anywhere on the touch surface:
//
//   InputManager::Instance()->operator[](PointerEventTriggerType::PointerDown).callback +=
//       engine::Bind(this, &Window_Menu::OnPointerDown);
//
// It also holds the main touch-pad control, whose press, drag and release the joystick follows.
#include "Framework/InputSystem/PointerEventTrigger.h"
#include "Framework/InputSystem/PointerEventTriggerType.h"
#include "Game/SingletonComponent.h"
#include "Input/TouchPad.h"

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerData.h"

#include <map>

namespace Pelkor::InputSystem {

class InputManager : public SingletonComponent<InputManager> {
public:
    class Entry {
    public:
        engine::Event<engine::PointerData&> callback;
        /// Hands the record to every subscriber, in subscription order.
        void OnTrigger(engine::PointerData& data) { callback.Invoke(data); }
    };

    /// The entry of a kind. Every kind has one once the manager is created; asking for a value
    /// that is not a kind is a caller error (throws std::out_of_range).
    Entry& operator[](PointerEventTriggerType kind) { return inputTriggers.at(kind); }

    engine::Ref<TouchPad> MainTouchPad() const { return mainTouchPad; }

    void OnCreate() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override {
        v("mainTouchPad", mainTouchPad);
        v("eventTrigger", eventTrigger);
    }

    engine::Ref<TouchPad> mainTouchPad;
    engine::Ref<PointerEventTrigger> eventTrigger;

private:
    std::map<PointerEventTriggerType, Entry> inputTriggers;
};

} // namespace Pelkor::InputSystem
