#pragma once
// Text: a text label. Lays its text out in its rectangle with its font (DejaVu Sans unless set),
// size, alignment and wrapping, and draws one quad per visible glyph from the font atlas.
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

#include <memory>
#include <string>

namespace engine {

class Font;

class Text : public Graphic {
public:
    Text();
    ~Text() override;

    const std::string& GetText() const { return text_; }
    void SetText(std::string text);
    float FontSize() const { return settings_.fontSize; }
    void SetFontSize(float size);
    TextAlignment Alignment() const { return settings_.alignment; }
    void SetAlignment(TextAlignment a);
    bool Wrap() const { return settings_.wrap; }
    void SetWrap(bool wrap);
    float LineSpacing() const { return settings_.lineSpacing; }
    void SetLineSpacing(float spacing);
    const std::shared_ptr<Font>& GetFont() const { return font_; }
    void SetFont(std::shared_ptr<Font> font);

    /// The layout of the current text in the current rectangle (laid out again when stale).
    const TextLayoutResult& Layout();

    /// The font's atlas, or null without a font.
    const Texture* MainTexture() const override;

    void Fields(FieldVisitor& v) override;

protected:
    void OnPopulateMesh(UiMesh& mesh) override;

private:
    std::string text_;
    TextSettings settings_;
    std::shared_ptr<Font> font_;
    TextLayoutResult layout_;
    bool layoutDirty_ = true;
};

} // namespace engine
