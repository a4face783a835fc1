#pragma once
// Text layout: turns UTF-8 text into glyph quads inside a rectangle, with line breaks at '\n',
// optional word wrapping at the rectangle's width, and one of nine alignments. Pure computation on
// a Font's metrics: no drawing, so it runs (and is tested) headless.
#include "engine/core/Fields.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class Font;

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
template <> struct EnumNames<TextAlignment> {
    static constexpr const char* const names[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                  "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                  "LowerLeft",  "LowerCenter",  "LowerRight"};
    static constexpr int count = 9;
};

struct TextSettings {
    float fontSize = 14; ///< em height, canvas units [> 0]
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool wrap = true;      ///< break lines that would pass the rectangle's width
    float lineSpacing = 1; ///< multiple of the font's line height
    Vec2 size{100, 100};   ///< the rectangle, canvas units
};

struct GlyphQuad {
    Vec2 min, max; ///< relative to the rectangle's bottom-left corner, y up
    Vec2 uvMin, uvMax;
    uint32_t codepoint = 0;
    int line = 0;
};

struct TextLine {
    size_t firstByte = 0; ///< where the line starts in the text
    size_t byteCount = 0; ///< bytes of the line, without the break that ended it
    float width = 0;      ///< advance of the line without trailing spaces
    float baseline = 0;   ///< y of the baseline, relative to the rectangle's bottom
    float x = 0;          ///< x where the line starts after alignment
};

struct TextLayoutResult {
    std::vector<GlyphQuad> glyphs; ///< visible glyphs only, in text order
    std::vector<TextLine> lines;
    Vec2 preferredSize{0, 0}; ///< width of the widest line, height of all lines

    void Clear() {
        glyphs.clear();
        lines.clear();
        preferredSize = {0, 0};
    }
};

/// Lays out `text`; `out` is cleared first and keeps its capacity.
void LayoutText(const Font& font, std::string_view text, const TextSettings& settings, TextLayoutResult& out);

} // namespace engine
