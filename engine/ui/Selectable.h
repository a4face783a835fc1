#pragma once
// Selectable: the shared part of buttons, toggles and input fields: an interactable flag and a
// target graphic tinted by state (normal, highlighted while hovered, pressed, disabled).
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/PointerReceivers.h"

namespace engine {

class Graphic;

/// Tints of a selectable's target graphic, multiplied by `colorMultiplier`.
struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1; ///< [1, 5]
    void Fields(FieldVisitor& v);
};

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

class Selectable : public Component,
                   public PointerEnterReceiver,
                   public PointerExitReceiver,
                   public PointerDownReceiver,
                   public PointerUpReceiver {
public:
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on);
    /// Interactable, and enabled on an active object.
    bool IsInteractable() const { return interactable_ && IsActiveAndEnabled(); }
    Graphic* TargetGraphic() const { return targetGraphic.Get(); }
    void SetTargetGraphic(Graphic* g);
    SelectionState State() const;
    const ColorBlock& Colors() const { return colors; }
    void SetColors(const ColorBlock& c);

    Ref<Graphic> targetGraphic; ///< tinted by state; default: a graphic on the same object
    ColorBlock colors;

    void OnPointerEnter(PointerData&) override;
    void OnPointerExit(PointerData&) override;
    void OnPointerDown(PointerData&) override;
    void OnPointerUp(PointerData&) override;

    void Fields(FieldVisitor& v) override;
    void OnCreate() override;
    void OnEnable() override { ApplyTint(); }
    void OnDisable() override;

protected:
    void ApplyTint();

private:
    bool interactable_ = true;
    bool hovered_ = false;
    bool pressed_ = false;
};

} // namespace engine
