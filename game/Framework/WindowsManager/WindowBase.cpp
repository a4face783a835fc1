/*
 * Show and Hide both end in SetCanvas, which switches the canvas but leaves `state` alone, so the
 * caller must keep `state` in step, as WindowManager does.
 */
#include "Framework/WindowsManager/WindowBase.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(Pelkor::WindowsManager::WindowBase, "Pelkor.WindowsManager.WindowBase")

namespace Pelkor::WindowsManager {

void WindowBase::Fields(engine::FieldVisitor& v) {
    v("windowCanvas", windowCanvas);
    v("state", state);
    v("window", window);
}

void WindowBase::OnStart() {
    if (state == WindowStates::disabled)
        Hide();
    else
        Show();
}

void WindowBase::Show() { SetCanvas(true); }
void WindowBase::Hide() { SetCanvas(false); }
// Ignores the flag; a derived window overrides this to react to WindowManager::SetUp(window,
// value).
void WindowBase::SetUp(bool) {}

void WindowBase::SetCanvas(bool on) {
    if (!windowCanvas) {
        engine::Log::Error("Window '{}' has no canvas to turn {}", Owner().Name(), on ? "on" : "off");
        return;
    }
    windowCanvas->SetEnabled(on);
}

} // namespace Pelkor::WindowsManager
