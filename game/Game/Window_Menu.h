#pragma once
// Window_Menu: the start menu shown over the level until the first tap anywhere on the touch
// surface (through the input manager's pointer-down entry); the tap hides it and starts play. Its
// animator (the tap prompt) runs only while it waits.
#include "Framework/WindowsManager/WindowBase.h"

#include "engine/animation/Animator.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerData.h"

class Window_Menu : public Pelkor::WindowsManager::WindowBase {
public:
    void Show() override;
    void Hide() override;

    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override;

    bool _hideByTap = true;
    engine::Ref<engine::Animator> animator;

private:
    void OnPointerDown(engine::PointerData& data);
    void SetAnimator(bool on);
};
