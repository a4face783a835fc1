#pragma once
// InputField: a one-line text entry. A click gives it keyboard focus; typed text from the host
// goes into it (and to its text label); Enter, or focus moving elsewhere (a press anywhere else,
// the field being disabled), ends editing and raises `onEndEdit(text)`.
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

#include <string>

namespace engine {

class Text;

class InputField : public Selectable, public PointerClickReceiver, public FocusReceiver {
public:
    UiEvent<std::string> onValueChanged; ///< after each edit
    UiEvent<std::string> onEndEdit;      ///< when editing ends, with the text
    Ref<Text> textComponent;             ///< shows the text
    Ref<Graphic> placeholder;            ///< shown while the text is empty
    int characterLimit = 0;              ///< code points; 0 means no limit

    const std::string& GetText() const { return text_; }
    /// Replaces the text and raises onValueChanged when it changed.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);

    bool IsFocused() const { return focused_; }
    /// Takes keyboard focus (as a click does).
    void ActivateInputField();
    /// Gives focus up, which ends editing.
    void DeactivateInputField();

    void OnPointerClick(PointerData& data) override;
    void OnFocus() override;
    void OnFocusLost() override;
    void OnTextInput(const char* utf8, size_t length) override;
    void OnEditKey(EditKey key) override;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowText();
    std::string text_;
    bool focused_ = false;
};

} // namespace engine
