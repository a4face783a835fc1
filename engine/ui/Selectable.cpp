/*
 * Reduces the interactable, hovered and pressed flags to one state and tints the target graphic
 * with that state's colour. Setters, pointer events, enabling and disabling update their part and
 * then call ApplyTint. Writing the public `colors` or `targetGraphic` directly shows only at the
 * next ApplyTint.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Fields.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerData.h"

namespace engine {

void ColorBlock::Fields(FieldVisitor& v) {
    v("normalColor", normalColor);
    v("highlightedColor", highlightedColor);
    v("pressedColor", pressedColor);
    v("disabledColor", disabledColor);
    v("colorMultiplier", colorMultiplier);
}

void Selectable::SetInteractable(bool on) {
    interactable_ = on;
    ApplyTint();
}

void Selectable::SetTargetGraphic(Graphic* g) {
    // The outgoing graphic goes back to white, or it would keep the last state's tint. Passing the
    // same graphic is fine, as it is tinted again below.
    if (Graphic* old = targetGraphic.Get()) old->SetTint(Color::White());
    targetGraphic = g;
    ApplyTint();
}

void Selectable::SetColors(const ColorBlock& c) {
    colors = c;
    ApplyTint();
}

// The order is the priority: disabled hides a press, and a press hides hovering, so a held button
// stays Pressed after the pointer leaves it.
SelectionState Selectable::State() const {
    if (!interactable_) return SelectionState::Disabled;
    if (pressed_) return SelectionState::Pressed;
    if (hovered_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::ApplyTint() {
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    Color c;
    switch (State()) {
    case SelectionState::Normal: c = colors.normalColor; break;
    case SelectionState::Highlighted: c = colors.highlightedColor; break;
    case SelectionState::Pressed: c = colors.pressedColor; break;
    case SelectionState::Disabled: c = colors.disabledColor; break;
    }
    g->SetTint(c * colors.colorMultiplier);
}

// Hovering is recorded even while not interactable, so switching interactable on under the pointer
// shows the highlight at once.
void Selectable::OnPointerEnter(PointerData&) {
    hovered_ = true;
    ApplyTint();
}
void Selectable::OnPointerExit(PointerData&) {
    hovered_ = false;
    ApplyTint();
}
void Selectable::OnPointerDown(PointerData& d) {
    if (d.button != PointerButton::Left || !IsInteractable()) return;
    pressed_ = true;
    ApplyTint();
}
void Selectable::OnPointerUp(PointerData& d) {
    // Unlike the press, the release does not ask for IsInteractable: a selectable switched off in
    // mid-press must still drop its pressed flag.
    if (d.button != PointerButton::Left) return;
    pressed_ = false;
    ApplyTint();
}

// A target that is already set is kept.
void Selectable::OnCreate() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnDisable() {
    // A disabled component receives no exit or up events, so stale flags would otherwise return
    // with it when enabled again.
    hovered_ = pressed_ = false;
    ApplyTint();
}

void Selectable::Fields(FieldVisitor& v) {
    v("interactable", interactable_);
    v("targetGraphic", targetGraphic);
    v("colors", colors);
}

} // namespace engine
