#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/graphics/Backend.h"
#include "engine/graphics/GpuRenderer.h"
#include "engine/graphics/Screen.h"
#include "engine/platform/Host.h"
#include "engine/platform/SdlWindow.h"
#include "engine/services/DeviceInfo.h"

#include <SDL.h>

namespace engine {

int RunDesktop(const HostOptions& options) {
    Host host(options);
    SdlWindow window;
    // The window opens at half the phone size (540x960 by default).
    if (!window.Open(options.width / 2, options.height / 2)) {
        Log::Warning("Running headless instead");
        return RunHeadless(options);
    }
    auto renderer = GpuRenderer::Create(window);
    if (!renderer) {
        Log::Warning("No renderer for the window; running headless instead");
        return RunHeadless(options);
    }
    Graphics::Attach(std::move(renderer));
    DeviceInfo::SetType(DeviceType::Desktop);
    DeviceInfo::SetGraphicsApiName(Graphics::ApiName());
    if (!host.Boot()) {
        Graphics::Attach(nullptr);
        return 2;
    }
    window.UpdateSize(); // the window's drawable size, not the headless default, is the screen
    if (!AudioMixer::StartDevice()) Log::Warning("No sound device; playing silently");
    SDL_StartTextInput();
    uint64_t last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    int frames = 0;
    while (window.Pump()) {
        uint64_t now = SDL_GetPerformanceCounter();
        double dt = static_cast<double>(now - last) / freq;
        last = now;
        host.Frame(dt);
        window.Present();
        if ((options.frames >= 0 && ++frames >= options.frames) || host.Finished()) break;
        // Frame pacing by the target frame rate (vsync may pace it already).
        int fps = Time::TargetFrameRate();
        if (fps > 0) {
            double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
            double wait = 1.0 / fps - spent;
            if (wait > 0.001) SDL_Delay(static_cast<uint32_t>(wait * 1000.0));
        }
    }
    AudioMixer::StopDevice();
    host.Shutdown();
    Graphics::Attach(nullptr); // the GL objects go before their context
    return 0;
}

} // namespace engine
