/*
 * Answers questions about the device from values a host has set, and otherwise works out type,
 * model and name from the build target and the system on each call. A reset drops the set values,
 * so the detected ones return.
 */
#include "engine/services/DeviceInfo.h"

#include "engine/core/ResetRegistry.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <optional>

namespace engine {
namespace {
// An empty optional means not set, so a host can set even an empty string and have it returned.
struct Overrides {
    std::optional<DeviceType> type;
    std::optional<std::string> model;
    std::optional<std::string> name;
    std::string graphicsApi = "Null";
};

Overrides& State() {
    static Overrides state;
    return state;
}

const bool g_reset = ResetRegistry::Add([] { State() = Overrides{}; });
} // namespace

std::string_view DeviceTypeName(DeviceType type) {
    switch (type) {
    case DeviceType::Handheld: return "Handheld";
    case DeviceType::Desktop: return "Desktop";
    case DeviceType::Console: return "Console";
    case DeviceType::Unknown: break;
    }
    return "Unknown";
}

DeviceType DeviceInfo::Type() {
    (void)g_reset;
    if (State().type) return *State().type;
#if defined(__ANDROID__)
    return DeviceType::Handheld;
#else
    return DeviceType::Desktop;
#endif
}

void DeviceInfo::SetType(DeviceType type) { State().type = type; }

std::string DeviceInfo::Model() {
    if (State().model) return *State().model;
    utsname u{};
    if (uname(&u) != 0) return "Unknown";
    return std::string(u.machine) + " " + u.sysname;
}

void DeviceInfo::SetModel(std::string model) { State().model = std::move(model); }

std::string DeviceInfo::Name() {
    if (State().name) return *State().name;
    char host[256] = {};
    // One byte less than the buffer is offered, so the zeroed last byte still ends a name that
    // gethostname cuts short without a terminator.
    if (gethostname(host, sizeof host - 1) != 0 || !host[0]) return "Unknown";
    return host;
}

void DeviceInfo::SetName(std::string name) { State().name = std::move(name); }

std::string DeviceInfo::GraphicsApiName() { return State().graphicsApi; }

void DeviceInfo::SetGraphicsApiName(std::string name) { State().graphicsApi = std::move(name); }

} // namespace engine
