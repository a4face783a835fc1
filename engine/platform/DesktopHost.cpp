#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/graphics/Screen.h"
#include "engine/platform/Host.h"

#include <SDL.h>

namespace engine {
namespace {

// Owns SDL, the window and its GL context for the run.
class DesktopWindow {
public:
    bool Open(int width, int height) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
            Log::Error("SDL could not start: {}", SDL_GetError());
            return false;
        }
        sdl_ = true;
        // Touches also arrive as mouse events; they are taken once, as touches.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window_ = SDL_CreateWindow("Posse", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            Log::Error("No window: {}", SDL_GetError());
            return false;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            // A desktop GL context serves when the driver offers no ES profile.
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
            context_ = SDL_GL_CreateContext(window_);
        }
        if (!context_) {
            Log::Error("No GL context: {}", SDL_GetError());
            return false;
        }
        SDL_GL_SetSwapInterval(1);
        UpdateSize();
        return true;
    }

    ~DesktopWindow() {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        if (sdl_) SDL_Quit();
    }

    void UpdateSize() {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        if (w > 0 && h > 0) Screen::SetSize(w, h);
    }

    /// Drains the event queue; false once the window was closed.
    bool Pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT:
                return false;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSize();
                break;
            default:
                break;
            }
        }
        return true;
    }

    void Present() { SDL_GL_SwapWindow(window_); }

private:
    bool sdl_ = false;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

} // namespace

int RunDesktop(const HostOptions& options) {
    Host host(options);
    DesktopWindow window;
    // The window opens at half the phone size (540x960 by default).
    if (!window.Open(options.width / 2, options.height / 2)) {
        Log::Warning("Running headless instead");
        return RunHeadless(options);
    }
    if (!host.Boot()) return 2;
    uint64_t last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    int frames = 0;
    while (window.Pump()) {
        uint64_t now = SDL_GetPerformanceCounter();
        double dt = static_cast<double>(now - last) / freq;
        last = now;
        host.Frame(dt);
        window.Present();
        if (options.frames >= 0 && ++frames >= options.frames) break;
        // Frame pacing by the target frame rate (vsync may pace it already).
        int fps = Time::TargetFrameRate();
        if (fps > 0) {
            double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
            double wait = 1.0 / fps - spent;
            if (wait > 0.001) SDL_Delay(static_cast<uint32_t>(wait * 1000.0));
        }
    }
    host.Shutdown();
    return 0;
}

} // namespace engine
