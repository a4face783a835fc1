/*
 * Waits for one pointer-down and then starts play. Show adds OnPointerDown to the input manager's
 * entry if _hideByTap is set and switches the animator on; the tap removes the handler, hides the
 * window, tells the game manager and switches the animator off, in that order.
 */
#include "Game/Window_Menu.h"

#include "Framework/InputSystem/InputManager.h"
#include "Game/GameManager.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

ENGINE_REGISTER_COMPONENT(Window_Menu, "Window_Menu")

using Pelkor::InputSystem::InputManager;
using Pelkor::InputSystem::PointerEventTriggerType;

namespace {
// Returns the manager's own entry, not a copy, so adding or removing a callback through it takes
// effect there. Null, with the error logged, when there is no manager.
InputManager::Entry* PointerDownEntry(const engine::Component& who) {
    InputManager* input = InputManager::Instance();
    if (!input) {
        engine::Log::Error("Window_Menu on '{}': there is no input manager to take taps from", who.Owner().Name());
        return nullptr;
    }
    return &(*input)[PointerEventTriggerType::PointerDown];
}
} // namespace

void Window_Menu::Fields(engine::FieldVisitor& v) {
    WindowBase::Fields(v);
    v("_hideByTap", _hideByTap);
    v("animator", animator);
}

void Window_Menu::Show() {
    WindowBase::Show();
    if (_hideByTap)
        if (InputManager::Entry* entry = PointerDownEntry(*this))
            entry->callback += engine::Bind(this, &Window_Menu::OnPointerDown);
    engine::Log::Info("[WindowSystem] Show");
    SetAnimator(true);
}

void Window_Menu::Hide() {
    WindowBase::Hide();
    engine::Log::Info("[WindowSystem] Hide");
}

void Window_Menu::OnPointerDown(engine::PointerData&) {
    if (InputManager::Entry* entry = PointerDownEntry(*this))
        entry->callback -= engine::Bind(this, &Window_Menu::OnPointerDown); // only one tap counts
    // Hidden before MenuHided is called, so Hide has already run when the game manager reacts.
    Hide();
    if (GameManager* game = GameManager::Instance())
        game->MenuHided();
    else
        engine::Log::Error("Window_Menu on '{}': there is no game manager to start play", Owner().Name());
    SetAnimator(false);
}

void Window_Menu::SetAnimator(bool on) {
    if (animator)
        animator->SetEnabled(on);
    else
        engine::Log::Warning("Window_Menu on '{}' has no animator for its prompt", Owner().Name());
}

void Window_Menu::OnDestroy() {
    if (engine::World::Get().ShuttingDown()) return;
    // Asks for the manager directly instead of through PointerDownEntry, so a manager that is
    // already gone logs no error.
    if (InputManager* input = InputManager::Instance())
        (*input)[PointerEventTriggerType::PointerDown].callback -= engine::Bind(this, &Window_Menu::OnPointerDown);
}
