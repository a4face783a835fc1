#pragma once
// WindowManager: switches the full-screen windows by identifier, visiting `_windows` in order.
#include "Framework/WindowsManager/WindowBase.h"
#include "Game/SingletonComponent.h"

#include "engine/core/Ref.h"

#include <vector>

namespace Pelkor::WindowsManager {

class WindowManager : public SingletonComponent<WindowManager> {
public:
    /// Opens every window with this identifier that is closed; unless additive, closes the others.
    void Show(Windows window, bool additive);
    /// Closes every open window with this identifier.
    void Hide(Windows window);
    /// Re-applies every window's recorded state.
    void SetUp();
    /// Calls SetUp(value) on every window with this identifier.
    void SetUp(Windows window, bool value);

    void Fields(engine::FieldVisitor& v) override { v("_windows", _windows); }

    std::vector<engine::Ref<WindowBase>> _windows;

private:
    template <class F> void ForEachWindow(F&& f);
};

} // namespace Pelkor::WindowsManager
