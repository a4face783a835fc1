/*
 * Keeps a string that typed text and editing keys change, and shows it through a text component
 * and a placeholder. Focus belongs to PointerRouter: a click only asks for it, and the router's
 * OnFocus and OnFocusLost set the flag that lets input through. Edits go through SetText, which
 * refreshes the display before raising onValueChanged. Losing focus or being disabled raises
 * onEndEdit.
 */
#include "engine/ui/InputField.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Font.h"
#include "engine/ui/PointerData.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/Text.h"

ENGINE_REGISTER_COMPONENT(engine::InputField, "InputField")

namespace engine {

namespace {
size_t CodepointCount(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size();) {
        DecodeUtf8(s, i);
        ++n;
    }
    return n;
}
} // namespace

void InputField::SetText(std::string text) {
    if (text == text_) return;
    SetTextWithoutNotify(std::move(text));
    onValueChanged.Invoke(this, text_);
}

void InputField::SetTextWithoutNotify(std::string text) {
    text_ = std::move(text);
    ShowText();
}

void InputField::ShowText() {
    if (Text* t = textComponent.Get()) t->SetText(text_);
    if (Graphic* p = placeholder.Get())
        if (auto* r = p->GetCanvasRenderer()) r->SetAlpha(text_.empty() ? 1.0f : 0.0f);
}

void InputField::ActivateInputField() {
    if (IsInteractable()) PointerRouter::SetFocus(&Owner());
}

void InputField::DeactivateInputField() {
    if (PointerRouter::Focused() == &Owner()) PointerRouter::SetFocus(nullptr);
}

void InputField::OnPointerClick(PointerData& d) {
    if (d.button == PointerButton::Left) ActivateInputField();
}

void InputField::OnFocus() { focused_ = true; }

void InputField::OnFocusLost() {
    // OnDisable calls this directly and then gives up focus, which may bring a second call; the
    // flag keeps onEndEdit to one per edit.
    if (!focused_) return;
    focused_ = false;
    onEndEdit.Invoke(this, text_);
}

void InputField::OnTextInput(const char* utf8, size_t length) {
    if (!focused_) return;
    std::string next = text_;
    std::string_view add(utf8, length);
    if (characterLimit > 0) {
        // With a limit of 5 and "abc" present, room is 2, so "xyz" is cut to "xy". SetText does
        // not apply the limit, so the min keeps an overlong text from wrapping the unsigned
        // subtraction; room is then 0.
        size_t room = static_cast<size_t>(characterLimit) - std::min<size_t>(CodepointCount(next), characterLimit);
        size_t i = 0;
        for (size_t n = 0; i < add.size() && n < room; ++n) DecodeUtf8(add, i);
        add = add.substr(0, i);
    }
    next.append(add);
    SetText(std::move(next));
}

void InputField::OnEditKey(EditKey key) {
    if (!focused_) return;
    switch (key) {
    case EditKey::Enter:
    case EditKey::Escape: DeactivateInputField(); break;
    case EditKey::Backspace: {
        if (text_.empty()) break;
        // Steps back over UTF-8 continuation bytes (10xxxxxx) to remove a whole code point: "aé"
        // has 3 bytes, cut goes from 2 to 1, and "a" remains.
        size_t cut = text_.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(text_[cut]) & 0xC0) == 0x80) --cut;
        SetText(text_.substr(0, cut));
        break;
    }
    }
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    ShowText();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    // A disabled component gets nothing from the router, so end the edit here.
    OnFocusLost();
    DeactivateInputField();
}

void InputField::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    v("text", text_);
    v("characterLimit", characterLimit);
    v("textComponent", textComponent);
    v("placeholder", placeholder);
    v("onValueChanged", onValueChanged);
    v("onEndEdit", onEndEdit);
}

} // namespace engine
