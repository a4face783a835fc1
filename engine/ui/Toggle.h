#pragma once
// Toggle: an on/off switch. A click flips `IsOn` and raises `onValueChanged(isOn)`; the check
// graphic is shown (alpha 1) while on and hidden (alpha 0) while off.
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Toggle : public Selectable, public PointerClickReceiver {
public:
    UiEvent<bool> onValueChanged;
    Ref<Graphic> graphic; ///< the check mark

    bool IsOn() const { return isOn_; }
    /// Raises onValueChanged when the value changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(PointerData& data) override;
    void Fields(FieldVisitor& v) override;
    void OnEnable() override;

private:
    void ShowCheck();
    bool isOn_ = true;
};

} // namespace engine
