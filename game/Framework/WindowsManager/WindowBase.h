#pragma once
// WindowBase: a full-screen window owning one canvas. Showing turns the canvas on, hiding turns it
// off. When it starts it applies its editor-set state through the (virtual) Show or Hide.
#include "Framework/WindowsManager/WindowStates.h"
#include "Framework/WindowsManager/Windows.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"

namespace Pelkor::WindowsManager {

class WindowBase : public engine::Component {
public:
    virtual void Show();
    virtual void Hide();
    virtual void SetUp(bool result);

    void Fields(engine::FieldVisitor& v) override;

    WindowStates state = WindowStates::enabled;
    Windows window = Windows::Menu;

protected:
    void OnStart() override;

    engine::Ref<engine::Canvas> windowCanvas;

private:
    void SetCanvas(bool on);
};

} // namespace Pelkor::WindowsManager
