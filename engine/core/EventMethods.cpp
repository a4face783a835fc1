#include "engine/core/EventMethods.h"

#include "engine/core/Component.h"

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace engine {

void EventMethods::Add(const char* name, Call call) {
    for (auto& m : methods_)
        if (m.name == name) {
            m.call = std::move(call);
            return;
        }
    methods_.push_back({name, std::move(call)});
}

const EventMethods::Call* EventMethods::Find(std::string_view name) const {
    for (auto& m : methods_)
        if (m.name == name) return &m.call;
    return nullptr;
}

const EventMethods& EventMethods::Of(Component& component) {
    // One list per type for the whole process: it depends on the type alone, so nothing resets it.
    static std::unordered_map<std::type_index, std::unique_ptr<EventMethods>> byType;
    auto& slot = byType[typeid(component)];
    if (!slot) {
        slot = std::make_unique<EventMethods>();
        component.Events(*slot);
    }
    return *slot;
}

} // namespace engine
