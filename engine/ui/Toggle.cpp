#include "engine/ui/Toggle.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerData.h"

ENGINE_REGISTER_COMPONENT(engine::Toggle, "Toggle")

namespace engine {

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(this, isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowCheck();
}

void Toggle::ShowCheck() {
    Graphic* g = graphic.Get();
    if (!g) return;
    // The check mark may come later in the hierarchy and not be created yet: give it its canvas
    // renderer now (its own creation keeps an existing one).
    CanvasRenderer* r = g->GetCanvasRenderer();
    if (!r) r = &g->Owner().AddComponent<CanvasRenderer>();
    r->SetAlpha(isOn_ ? 1.0f : 0.0f);
}

void Toggle::OnPointerClick(PointerData& d) {
    if (d.button == PointerButton::Left && IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowCheck();
}

void Toggle::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    v("isOn", isOn_);
    v("graphic", graphic);
    v("onValueChanged", onValueChanged);
}

} // namespace engine
