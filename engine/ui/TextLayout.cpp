/*
 * Lays text out in two steps: LineBreaker cuts it into byte ranges, then LayoutText measures,
 * aligns and places each range as glyph quads. Font metrics are multiplied by the font size to get
 * canvas units. Each walk along a line restarts kerning at its first character, so a line's
 * position does not depend on its neighbours.
 */
#include "engine/ui/TextLayout.h"

#include "engine/ui/Font.h"

#include <algorithm>

namespace engine {

namespace {
// Only these two allow a soft break and are left out of line widths; a no-break space counts as an
// ordinary character.
bool IsSpace(uint32_t cp) { return cp == ' ' || cp == '\t'; }

struct LineBreaker {
    const Font& font;
    const TextSettings& s;
    std::string_view text;
    std::vector<TextLine>& lines;

    // Splits the text into lines: hard breaks at '\n', soft breaks after the last space that
    // fits, or before the character that does not fit when a word is longer than the line.
    void Run() {
        const float em = s.fontSize;
        const float maxWidth = s.size.x;
        size_t i = 0;
        size_t lineStart = 0;
        float pen = 0;
        size_t lastSpaceEnd = std::string_view::npos; // byte after the last space of this line
        uint32_t prev = 0;
        while (i < text.size()) {
            size_t at = i;
            uint32_t cp = DecodeUtf8(text, i);
            if (cp == '\n') {
                // Ends at `at`, before the newline, while the next line starts at `i`, after it.
                Emit(lineStart, at);
                lineStart = i;
                pen = 0;
                lastSpaceEnd = std::string_view::npos;
                prev = 0;
                continue;
            }
            float advance = (font.Glyph(cp).advance + (prev ? font.Kerning(prev, cp) : 0)) * em;
            // Tests the glyph's right edge, not its advance. Spaces never trigger a break, so they
            // may hang past the edge. `at > lineStart` keeps at least one character on each
            // wrapped line, so the loop advances even at zero width.
            if (s.wrap && !IsSpace(cp) && pen + font.Glyph(cp).max.x * em > maxWidth && at > lineStart) {
                size_t breakAt = lastSpaceEnd != std::string_view::npos ? lastSpaceEnd : at;
                Emit(lineStart, breakAt);
                lineStart = breakAt;
                // Goes back to measure the carried-over characters again. With "ab cd", 10 units
                // per character and width 45, d does not fit; the break is at byte 3, the first
                // line is "ab " and scanning resumes at c.
                i = breakAt;
                pen = 0;
                lastSpaceEnd = std::string_view::npos;
                prev = 0;
                continue;
            }
            pen += advance;
            if (IsSpace(cp)) lastSpaceEnd = i;
            prev = cp;
        }
        // Runs even when nothing is left, so "a\n" yields two lines, the second empty.
        Emit(lineStart, text.size());
    }

    // The zeros are width, baseline and x, which LayoutText fills in.
    void Emit(size_t begin, size_t end) { lines.push_back({begin, end - begin, 0, 0, 0}); }
};
} // namespace

void LayoutText(const Font& font, std::string_view text, const TextSettings& s, TextLayoutResult& out) {
    out.Clear();
    if (text.empty() || s.fontSize <= 0) return;
    LineBreaker{font, s, text, out.lines}.Run();

    const float em = s.fontSize;
    const float lineHeight = font.LineHeight() * em * s.lineSpacing;
    const int lineCount = static_cast<int>(out.lines.size());
    const float blockHeight = lineHeight * static_cast<float>(lineCount);
    // Relies on the enum listing the alignments row by row, three to a row: MiddleRight is 5,
    // giving column 2 and row 1.
    const int column = static_cast<int>(s.alignment) % 3;
    const int row = static_cast<int>(s.alignment) / 3;

    // Top of the block: upper rows hang from the top edge, lower rows sit on the bottom edge.
    float top = row == 0 ? s.size.y : row == 1 ? (s.size.y + blockHeight) * 0.5f : blockHeight;
    float widest = 0;
    for (int li = 0; li < lineCount; ++li) {
        TextLine& line = out.lines[static_cast<size_t>(li)];
        // With top 100, ascent 0.9, font size 20 and line height 24, the first baseline is at 82
        // and the second at 58.
        line.baseline = top - font.Ascent() * em - lineHeight * static_cast<float>(li);
        // Width without trailing spaces, so that right and centre alignment ignore them.
        std::string_view part = text.substr(line.firstByte, line.byteCount);
        float pen = 0, width = 0;
        uint32_t prev = 0;
        for (size_t i = 0; i < part.size();) {
            uint32_t cp = DecodeUtf8(part, i);
            pen += (font.Glyph(cp).advance + (prev ? font.Kerning(prev, cp) : 0)) * em;
            // The width moves up only at a non-space, so inner spaces count once a character
            // follows them, and a line of spaces has width 0.
            if (!IsSpace(cp)) width = pen;
            prev = cp;
        }
        line.width = width;
        widest = std::max(widest, width);
        // An overlong line is not clamped: 120 units centred in 100 start at x = -10.
        line.x = column == 0 ? 0 : column == 1 ? (s.size.x - width) * 0.5f : s.size.x - width;

        pen = line.x;
        prev = 0;
        for (size_t i = 0; i < part.size();) {
            uint32_t cp = DecodeUtf8(part, i);
            // Kerning must move the pen before the quad is placed, the advance only after it.
            if (prev) pen += font.Kerning(prev, cp) * em;
            const GlyphMetrics& g = font.Glyph(cp);
            if (g.visible && !IsSpace(cp))
                out.glyphs.push_back({{pen + g.min.x * em, line.baseline + g.min.y * em},
                                      {pen + g.max.x * em, line.baseline + g.max.y * em},
                                      g.uvMin,
                                      g.uvMax,
                                      cp,
                                      li});
            // Spaces and invisible glyphs add no quad but still take up their advance.
            pen += g.advance * em;
            prev = cp;
        }
    }
    // The width reflects the breaks just made, so with wrapping on it depends on the rectangle's
    // width.
    out.preferredSize = {widest, blockHeight};
}

} // namespace engine
