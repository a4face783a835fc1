/*
 * Keeps the settings navmeshes are built with, checks their ranges and reads them from JSON. One
 * member table drives both the field visitor and the JSON reader. Project copies the process-wide
 * defaults and applies the project's "navigation" section to the copy, so the defaults themselves
 * stay unchanged.
 */
#include "engine/navigation/NavigationSettings.h"

#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/scene/JsonRead.h"
#include "engine/scene/ProjectSettings.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>
#include <vector>

namespace engine {
namespace {
// A function-local static is constructed on first use, so it is ready even for code that runs
// during static initialisation.
NavigationSettings& ProjectSlot() {
    static NavigationSettings settings;
    return settings;
}
const bool g_resetSettings = ResetRegistry::Add([] { ProjectSlot() = NavigationSettings{}; });

// A new setting must be listed here, or it is neither visited nor accepted from JSON, where its
// key would fail as unknown.
std::vector<std::pair<const char*, float NavigationSettings::*>> Members() {
    return {
        {"agentRadius", &NavigationSettings::agentRadius},     {"agentHeight", &NavigationSettings::agentHeight},
        {"maxClimb", &NavigationSettings::maxClimb},           {"maxSlope", &NavigationSettings::maxSlope},
        {"cellSize", &NavigationSettings::cellSize},           {"cellHeight", &NavigationSettings::cellHeight},
        {"minRegionSize", &NavigationSettings::minRegionSize}, {"maxEdgeLength", &NavigationSettings::maxEdgeLength}};
}
} // namespace

void NavigationSettings::Fields(FieldVisitor& v) {
    for (auto& [name, member] : Members()) v(name, this->*member);
}

bool NavigationSettings::Apply(const nlohmann::json& json, std::string& error) {
    using namespace jsonread;
    // Edits go to a copy that is assigned back only after every key and the final check pass, so
    // an error changes nothing. Keys not given keep their current value.
    NavigationSettings next = *this;
    auto read = [&] {
        RequireObject(json, "navigation");
        auto members = Members();
        for (auto& [key, value] : json.items()) {
            auto it = std::find_if(members.begin(), members.end(), [&name = key](auto& m) { return name == m.first; });
            if (it == members.end()) Fail("navigation.{}: unknown setting", key);
            next.*(it->second) = Number(value, At("navigation", key));
        }
        // Validation waits until all keys are read, so the result doesn't depend on their order.
        if (std::string bad = next.Validate(); !bad.empty()) Fail("navigation: {}", bad);
    };
    if (!Guarded("", read, error)) return false; // the caller names the file
    *this = next;
    return true;
}

std::string NavigationSettings::Validate() const {
    // The negated form also rejects NaN, for which every comparison is false; agentRadius <= 0
    // would let it through.
    if (!(agentRadius > 0)) return "agentRadius must be above 0";
    if (!(agentHeight > 0)) return "agentHeight must be above 0";
    if (!(maxClimb >= 0)) return "maxClimb must not be negative";
    if (!(maxSlope >= 0 && maxSlope < 90)) return "maxSlope must be in [0, 90)";
    if (!(cellSize > 0)) return "cellSize must be above 0";
    if (!(cellHeight > 0)) return "cellHeight must be above 0";
    if (!(minRegionSize >= 0)) return "minRegionSize must not be negative";
    if (!(maxEdgeLength >= 0)) return "maxEdgeLength must not be negative";
    return {};
}

NavigationSettings& NavigationSettings::Defaults() { return ProjectSlot(); }

NavigationSettings NavigationSettings::Project() {
    NavigationSettings settings = Defaults();
    ProjectSettings::Prepare(); // a content root without project.json simply has no section
    if (!ProjectSettings::Loaded()) return settings;
    const nlohmann::json& section = ProjectSettings::Section("navigation");
    std::string error;
    if (!section.is_null() && !settings.Apply(section, error)) Log::Error("Project settings: project.json: {}", error);
    return settings;
}

} // namespace engine
