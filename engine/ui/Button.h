#pragma once
// Button: raises `onClick` when clicked (pressed and released over it with the left button or a
// finger) while interactable.
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Button : public Selectable, public PointerClickReceiver {
public:
    UiEvent<> onClick;

    /// Raises onClick as a click would (when interactable).
    void Press();

    void OnPointerClick(PointerData& data) override;
    void Fields(FieldVisitor& v) override;
};

} // namespace engine
