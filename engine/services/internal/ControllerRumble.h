#pragma once
// Internal: the first attached game controller's rumble motors, through SDL. Does nothing when
// SDL's game-controller subsystem is not initialised (headless runs, tests) or no controller is
// attached. In the browser build it is the phone's vibration, through the browser.
#include <cstdint>

namespace engine::services::internal {

class ControllerRumble {
public:
    ControllerRumble() = default;
    ~ControllerRumble();
    ControllerRumble(const ControllerRumble&) = delete;
    ControllerRumble& operator=(const ControllerRumble&) = delete;

    /// Strength 0 to 255 for `milliseconds` (0 stops). True if a controller took it.
    bool Rumble(int amplitude, std::int64_t milliseconds);

private:
    void* controller_ = nullptr; // SDL_GameController*
};

} // namespace engine::services::internal
