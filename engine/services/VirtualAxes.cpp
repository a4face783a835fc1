/*
 * Keeps one table from name to shared axis, so the control that writes an axis and the code that
 * reads it by name meet at the same object. A hook in the reset registry empties the table.
 */
#include "engine/services/VirtualAxes.h"

#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"

#include <map>

namespace engine {
namespace {
using AxisMap = std::map<std::string, std::shared_ptr<VirtualAxis>, std::less<>>;

// Built on first use, so code running during static initialisation already finds a constructed
// map.
AxisMap& Axes() {
    static AxisMap axes;
    return axes;
}

const bool g_reset = ResetRegistry::Add([] { Axes().clear(); });
} // namespace

bool VirtualAxes::Exists(std::string_view name) { return Axes().find(name) != Axes().end(); }

bool VirtualAxes::Register(std::shared_ptr<VirtualAxis> axis) {
    (void)g_reset;
    if (!axis) {
        Log::Error("Virtual axes: cannot register an empty axis");
        return false;
    }
    auto [it, added] = Axes().emplace(axis->Name(), axis);
    if (!added) {
        Log::Error("Virtual axes: an axis named \"{}\" is already registered", axis->Name());
        return false;
    }
    return true;
}

void VirtualAxes::Unregister(std::string_view name) {
    auto it = Axes().find(name);
    // Holders of the shared_ptr keep a working axis, but its writes no longer reach Value.
    if (it != Axes().end()) Axes().erase(it);
}

std::shared_ptr<VirtualAxis> VirtualAxes::Find(std::string_view name) {
    auto it = Axes().find(name);
    return it == Axes().end() ? nullptr : it->second;
}

float VirtualAxes::Value(std::string_view name) {
    auto it = Axes().find(name);
    return it == Axes().end() ? 0.0f : it->second->Value();
}

} // namespace engine
