#pragma once
// PointerTriggerEvent: the event of one pointer-trigger entry. Code subscribes handlers taking the
// pointer record (engine::Event); scene data may also wire calls to named methods, which get no
// argument since the record is not something a wired call can carry.
#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/ui/PointerData.h"
#include "engine/ui/UiEvent.h"

#include <vector>

namespace Pelkor::InputSystem {

class PointerTriggerEvent : public engine::Event<engine::PointerData&> {
public:
    std::vector<engine::UiCall> calls; ///< wired in scene data

    /// Runs the wired calls, then the subscribed handlers. `owner` names the trigger in the log.
    void Invoke(const engine::Component* owner, engine::PointerData& data) {
        for (const engine::UiCall& c : calls) c.Invoke(owner, engine::MethodArgument{});
        engine::Event<engine::PointerData&>::Invoke(data);
    }
    using engine::Event<engine::PointerData&>::Invoke;

    void Fields(engine::FieldVisitor& v) { v("calls", calls); }
};

} // namespace Pelkor::InputSystem
