/*
 * Runs each operation as a lambda over `_windows` through ForEachWindow. Each window's `state` is
 * the record of what is open: Show and Hide touch only windows whose state must change, while
 * SetUp() pushes the recorded state out again.
 */
#include "Framework/WindowsManager/WindowManager.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(Pelkor::WindowsManager::WindowManager, "Pelkor.WindowsManager.WindowManager")

namespace Pelkor::WindowsManager {

template <class F> void WindowManager::ForEachWindow(F&& f) {
    for (size_t i = 0; i < _windows.size(); ++i) {
        WindowBase* w = _windows[i].Get();
        // An unset entry is logged with its index and skipped, so the windows after it are still
        // handled.
        if (!w) {
            engine::Log::Error("WindowManager on '{}': window {} is not set", Owner().Name(), i);
            continue;
        }
        f(*w);
    }
}

void WindowManager::Show(Windows window, bool additive) {
    ForEachWindow([&](WindowBase& w) {
        if (w.window == window) {
            if (w.state == WindowStates::disabled) {
                // The state is recorded before the virtual call, so an override that reads it sees
                // the new value.
                w.state = WindowStates::enabled;
                w.Show();
            }
        } else if (!additive && w.state == WindowStates::enabled) {
            // With Menu open, Show(Result, false) closes Menu here; with additive true both stay
            // open.
            w.state = WindowStates::disabled;
            w.Hide();
        }
    });
}

void WindowManager::Hide(Windows window) {
    ForEachWindow([&](WindowBase& w) {
        if (w.window == window && w.state == WindowStates::enabled) {
            w.state = WindowStates::disabled;
            w.Hide();
        }
    });
}

void WindowManager::SetUp() {
    ForEachWindow([](WindowBase& w) {
        if (w.state == WindowStates::enabled)
            w.Show();
        else
            w.Hide();
    });
}

void WindowManager::SetUp(Windows window, bool value) {
    ForEachWindow([&](WindowBase& w) {
        if (w.window == window) w.SetUp(value);
    });
}

} // namespace Pelkor::WindowsManager
