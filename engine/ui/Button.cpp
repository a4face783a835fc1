/*
 * Turns a left-button click, or a direct call to Press, into an onClick event, and drops either
 * one while the control is not interactable.
 */
#include "engine/ui/Button.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/PointerData.h"

ENGINE_REGISTER_COMPONENT(engine::Button, "Button")

namespace engine {

void Button::Press() {
    if (IsInteractable()) onClick.Invoke(this);
}

void Button::OnPointerClick(PointerData& d) {
    if (d.button == PointerButton::Left) Press();
}

void Button::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    v("onClick", onClick);
}

} // namespace engine
