#pragma once
// The game's window on SDL2, shared by the desktop and web hosts: SDL, the window and its GL context
// for the run, and the event queue turned into pointers (y up, several fingers) and movement keys.
#include "engine/core/Log.h"
#include "engine/graphics/GlContext.h"
#include "engine/graphics/Screen.h"
#include "engine/services/VirtualAxes.h"
#include "engine/ui/PointerInput.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

// Owns SDL, the window and its GL context for the run; the renderer draws into the window.
class SdlWindow final : public GlContext {
public:
    bool MakeCurrent() override { return SDL_GL_MakeCurrent(window_, context_) == 0; }
    int Width() const override { return Screen::Width(); }
    int Height() const override { return Screen::Height(); }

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

    ~SdlWindow() override {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        if (sdl_) SDL_Quit();
    }

    void UpdateSize() {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        if (w > 0 && h > 0) Screen::SetSize(w, h);
    }

    /// Drains the event queue into the pointer input; false once the window was closed.
    bool Pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT: return false;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSize();
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    PointerInput::Press(PointerInput::kMouse, MousePixels(e.button.x, e.button.y));
                else
                    PointerInput::Release(PointerInput::kMouse, MousePixels(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    PointerInput::Move(PointerInput::kMouse, MousePixels(e.motion.x, e.motion.y));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Finger ids are large and arbitrary; the pointer system takes small ones from 0.
                int id = static_cast<int>(e.tfinger.fingerId & 0x3fffffff);
                Vec2 p(e.tfinger.x * Screen::Width(), (1.0f - e.tfinger.y) * Screen::Height());
                if (e.type == SDL_FINGERDOWN)
                    PointerInput::Press(id, p);
                else if (e.type == SDL_FINGERMOTION)
                    PointerInput::Move(id, p);
                else
                    PointerInput::Release(id, p);
                break;
            }
            case SDL_TEXTINPUT: PointerInput::TypeText(e.text.text); break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)
                    PointerInput::PressKey(EditKey::Enter);
                if (e.key.keysym.sym == SDLK_BACKSPACE) PointerInput::PressKey(EditKey::Backspace);
                if (e.key.keysym.sym == SDLK_ESCAPE) PointerInput::PressKey(EditKey::Escape);
                break;
            default: break;
            }
        }
        WriteKeyboardAxes();
        return true;
    }

    /// Window coordinates (y down, in points) to screen pixels (y up).
    Vec2 MousePixels(int x, int y) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        float sx = static_cast<float>(Screen::Width()) / std::max(ww, 1);
        float sy = static_cast<float>(Screen::Height()) / std::max(wh, 1);
        return {x * sx, (wh - y) * sy};
    }

    /// Arrow keys and WASD steer too: while held they write the movement axes.
    void WriteKeyboardAxes() {
        const Uint8* k = SDL_GetKeyboardState(nullptr);
        float h = (k[SDL_SCANCODE_RIGHT] || k[SDL_SCANCODE_D] ? 1.0f : 0.0f) -
                  (k[SDL_SCANCODE_LEFT] || k[SDL_SCANCODE_A] ? 1.0f : 0.0f);
        float v = (k[SDL_SCANCODE_UP] || k[SDL_SCANCODE_W] ? 1.0f : 0.0f) -
                  (k[SDL_SCANCODE_DOWN] || k[SDL_SCANCODE_S] ? 1.0f : 0.0f);
        bool held = h != 0 || v != 0;
        if (!held && !keysHeld_) return; // leave the axes to the touch pad
        keysHeld_ = held;
        Vec2 d = math::Normalized(Vec2(h, v));
        if (auto a = VirtualAxes::Find("Horizontal")) a->Update(d.x);
        if (auto a = VirtualAxes::Find("Vertical")) a->Update(d.y);
    }

    void Present() { SDL_GL_SwapWindow(window_); }

private:
    bool sdl_ = false;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool keysHeld_ = false;
};

} // namespace engine
