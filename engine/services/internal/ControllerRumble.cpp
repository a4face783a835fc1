#include "engine/services/internal/ControllerRumble.h"

#include <SDL.h>

#include <algorithm>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine::services::internal {

#ifdef __EMSCRIPTEN__
// In the browser the motor is the phone's own, through the vibration interface: on or off, no
// strength. Where the browser has no such interface nothing takes the command.
ControllerRumble::~ControllerRumble() = default;

bool ControllerRumble::Rumble(int amplitude, std::int64_t milliseconds) {
    const auto ms = static_cast<int>(std::clamp<std::int64_t>(amplitude > 0 ? milliseconds : 0, 0, 0x7fffffff));
    return EM_ASM_INT({ return typeof navigator.vibrate == 'function' && navigator.vibrate($0) ? 1 : 0; }, ms) != 0;
}
#else

ControllerRumble::~ControllerRumble() {
    if (controller_ && SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
}

bool ControllerRumble::Rumble(int amplitude, std::int64_t milliseconds) {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        controller_ = nullptr; // anything opened before went with the subsystem
        return false;
    }
    auto* pad = static_cast<SDL_GameController*>(controller_);
    if (pad && !SDL_GameControllerGetAttached(pad)) {
        SDL_GameControllerClose(pad);
        pad = nullptr;
    }
    for (int i = 0; !pad && i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i)) pad = SDL_GameControllerOpen(i);
    controller_ = pad;
    if (!pad) return false;
    const auto level = static_cast<Uint16>(std::clamp(amplitude, 0, 255) * 257);
    const auto duration = static_cast<Uint32>(std::clamp<std::int64_t>(milliseconds, 0, 0xFFFFFFFF));
    return SDL_GameControllerRumble(pad, level, level, duration) == 0;
}

#endif

} // namespace engine::services::internal
