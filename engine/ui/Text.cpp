/*
 * Holds a label's text and settings and turns them into quads on demand. Setters only store the
 * value and mark the layout and the mesh stale; OnPopulateMesh then asks Layout for glyphs, which
 * calls LayoutText only if something changed.
 */
#include "engine/ui/Text.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"

ENGINE_REGISTER_COMPONENT(engine::Text, "Text")

namespace engine {

Text::Text() : font_(Font::Default()) {}
Text::~Text() = default;

void Text::SetText(std::string text) {
    // Setting the same text again, for instance every frame, costs no new layout.
    if (text == text_) return;
    text_ = std::move(text);
    layoutDirty_ = true;
    SetVerticesDirty();
}

void Text::SetFontSize(float size) {
    settings_.fontSize = size;
    layoutDirty_ = true;
    SetVerticesDirty();
}

void Text::SetAlignment(TextAlignment a) {
    settings_.alignment = a;
    layoutDirty_ = true;
    SetVerticesDirty();
}

void Text::SetWrap(bool wrap) {
    settings_.wrap = wrap;
    layoutDirty_ = true;
    SetVerticesDirty();
}

void Text::SetLineSpacing(float spacing) {
    settings_.lineSpacing = spacing;
    layoutDirty_ = true;
    SetVerticesDirty();
}

// Marks everything dirty, not just the vertices, because MainTexture comes from the font too. A
// null font is allowed and gives an empty layout.
void Text::SetFont(std::shared_ptr<Font> font) {
    font_ = std::move(font);
    layoutDirty_ = true;
    SetAllDirty();
}

const Texture* Text::MainTexture() const { return font_ ? font_->Atlas().get() : nullptr; }

const TextLayoutResult& Text::Layout() {
    auto* rt = GetRectTransform();
    Vec2 size = rt ? rt->GetRect().Size() : Vec2{0, 0};
    // The rectangle can be resized without any setter here being called, so its size is compared
    // on each call. The returned reference is to a member that the next layout overwrites.
    if (layoutDirty_ || size != settings_.size) {
        settings_.size = size;
        layoutDirty_ = false;
        if (font_)
            LayoutText(*font_, text_, settings_, layout_);
        else
            layout_.Clear();
    }
    return layout_;
}

void Text::OnPopulateMesh(UiMesh& mesh) {
    auto* rt = GetRectTransform();
    if (!rt) return;
    // Glyphs are measured from the bottom-left corner, the mesh from the pivot. In a 100 by 100
    // rectangle with a central pivot, a glyph at (0, 80) lands at (-50, 30).
    Vec2 origin = rt->GetRect().Min();
    for (const GlyphQuad& g : Layout().glyphs) mesh.AddQuad(origin + g.min, origin + g.max, g.uvMin, g.uvMax, color_);
}

void Text::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    v("text", text_);
    v("fontSize", settings_.fontSize);
    v("alignment", settings_.alignment);
    v("wrap", settings_.wrap);
    v("lineSpacing", settings_.lineSpacing);
    // The visitor may have written the text or settings directly, past the setters.
    layoutDirty_ = true;
}

} // namespace engine
