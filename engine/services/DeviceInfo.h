#pragma once
// What the game may ask about the device it runs on: its kind, model and name, and the graphics API
// the renderer uses. Hosts fill in what they know (the renderer sets the API name when it starts);
// everything has a sensible value before that. Process-wide, main thread.
#include <string>
#include <string_view>

namespace engine {

enum class DeviceType { Unknown, Handheld, Console, Desktop };

/// "Handheld", "Desktop", "Console", "Unknown".
std::string_view DeviceTypeName(DeviceType type);

class DeviceInfo {
public:
    /// Handheld on Android, Desktop elsewhere, unless a host set it.
    static DeviceType Type();
    static void SetType(DeviceType type);
    /// The hardware model; on desktop the machine architecture and system ("x86_64 Linux").
    static std::string Model();
    static void SetModel(std::string model);
    /// The name the owner gave the device; on desktop the host name.
    static std::string Name();
    static void SetName(std::string name);
    /// The graphics API in use, in the engine's naming ("OpenGLES3", "Vulkan"); "Null" without a renderer.
    static std::string GraphicsApiName();
    static void SetGraphicsApiName(std::string name);
};

} // namespace engine
