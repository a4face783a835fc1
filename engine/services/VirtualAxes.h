#pragma once
// Named virtual input axes. A control (the touch pad, the keyboard host) creates an axis, registers
// it under its name and writes its value directly; readers ask for the value by name and get the
// last value written to the axis registered under it, or 0 when no axis has that name.
// Process-wide, main thread.
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class VirtualAxis {
public:
    explicit VirtualAxis(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }
    float Value() const { return value_; }
    void Update(float value) { value_ = value; }

private:
    std::string name_;
    float value_ = 0.0f;
};

class VirtualAxes {
public:
    static bool Exists(std::string_view name);
    /// Registers `axis` under its name. A name already taken keeps its axis: logged error, false.
    static bool Register(std::shared_ptr<VirtualAxis> axis);
    /// Removes the axis of that name; unknown names do nothing.
    static void Unregister(std::string_view name);
    /// The registered axis of that name, or nullptr.
    static std::shared_ptr<VirtualAxis> Find(std::string_view name);
    /// The value of the axis registered under `name`, 0 when there is none.
    static float Value(std::string_view name);
};

} // namespace engine
