/*
 * Checks the font atlas and its metrics, line breaking, alignment, label drawing and UTF-8
 * decoding. Font metrics are fractions of the font size, so the tests multiply them by the size in
 * use to get pixels, and y grows upward. Expected positions are mostly worked out from the font's
 * own numbers rather than fixed pixels. LayoutText and BuildUiDrawList refill the result they are
 * given, so one result serves several calls.
 */
#include "UiFixture.h"

using namespace engine;
using namespace uitest;

namespace {
const Font& DefaultFont() {
    auto f = Font::Default();
    if (!f) throw std::runtime_error("DejaVu Sans is not installed");
    return *f;
}

std::string LineText(std::string_view text, const TextLine& l) {
    // Line ranges are in bytes and keep the space at which a line wrapped, so the result can end
    // in one.
    return std::string(text.substr(l.firstByte, l.byteCount));
}
} // namespace

TEST(Fonts, TheDefaultFontBakesAnAtlasWithMetrics) {
    const Font& f = DefaultFont();
    ASSERT_TRUE(f.Atlas());
    EXPECT_EQ(f.Atlas()->Format(), TextureFormat::Alpha8);
    EXPECT_GT(f.Ascent(), 0.5f);
    EXPECT_LT(f.Descent(), 0);
    const GlyphMetrics& a = f.Glyph('A');
    EXPECT_TRUE(a.visible);
    EXPECT_GT(a.advance, 0.4f);
    EXPECT_FALSE(f.Glyph(' ').visible);
    // Comparing addresses shows that an absent character returns the very entry of the question
    // mark.
    EXPECT_EQ(&f.Glyph(0x4E2D), &f.Glyph('?')); // not in the atlas
    // The atlas has coverage inside the glyph's rectangle (its middle may be a counter).
    const auto& t = *f.Atlas();
    int x0 = static_cast<int>(a.uvMin.x * t.Width()), x1 = static_cast<int>(a.uvMax.x * t.Width());
    int y0 = static_cast<int>(a.uvMin.y * t.Height()), y1 = static_cast<int>(a.uvMax.y * t.Height());
    // Alpha8 holds one byte per pixel, so y * width + x indexes the coverage directly.
    int covered = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) covered += t.Pixels()[static_cast<size_t>(y * t.Width() + x)] > 0;
    EXPECT_GT(covered, 0);
}

TEST(TextLayouts, LinesBreakAtNewlinesAndWrapAtSpacesOrInsideLongWords) {
    const Font& f = DefaultFont();
    TextSettings s;
    s.fontSize = 20;
    // The extra pixel absorbs rounding so that ten digits fit. The text "12345 678 90" has ten
    // digits plus two spaces, so it must wrap before 90.
    s.size = {10 * 20 * f.Glyph('0').advance + 1, 500}; // ten digits wide
    TextLayoutResult r;
    std::string text = "12345 678 90\n12345678901234 5";
    LayoutText(f, text, s, r);
    ASSERT_EQ(r.lines.size(), 4u);
    EXPECT_EQ(LineText(text, r.lines[0]), "12345 678 ");
    EXPECT_EQ(LineText(text, r.lines[1]), "90");
    // A word of 14 digits cannot fit on a line: it is cut after ten, and its last four share a
    // line with what follows.
    EXPECT_EQ(LineText(text, r.lines[2]), "1234567890");
    EXPECT_EQ(LineText(text, r.lines[3]), "1234 5");
    // The trailing space is not counted.
    EXPECT_NEAR(r.lines[0].width, 20 * (8 * f.Glyph('0').advance + f.Glyph(' ').advance), 1.0f);
    size_t visible = 0;
    for (char c : text) visible += c != ' ' && c != '\n';
    EXPECT_EQ(r.glyphs.size(), visible);
    // Baselines step down by the line height.
    float lineHeight = f.LineHeight() * 20;
    EXPECT_NEAR(r.lines[0].baseline - r.lines[1].baseline, lineHeight, 1e-3f);
    EXPECT_NEAR(r.preferredSize.y, 4 * lineHeight, 1e-3f);

    s.wrap = false;
    LayoutText(f, text, s, r);
    EXPECT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.glyphs.size(), visible);
}

namespace {
struct AlignCase {
    TextAlignment alignment;
    float xFraction; // where the line starts: 0 left, 0.5 centre, 1 right (of the free room)
    float yFraction; // where the block sits: 1 top, 0.5 middle, 0 bottom
};
} // namespace

class TextAlignments : public testing::TestWithParam<AlignCase> {};

TEST_P(TextAlignments, TheLinePlacementFollowsTheAlignment) {
    const Font& f = DefaultFont();
    TextSettings s;
    s.fontSize = 30;
    s.size = {600, 300};
    s.alignment = GetParam().alignment;
    TextLayoutResult r;
    LayoutText(f, "LEVEL 1", s, r);
    ASSERT_EQ(r.lines.size(), 1u);
    float width = r.lines[0].width;
    EXPECT_NEAR(r.lines[0].x, (600 - width) * GetParam().xFraction, 1e-3f);
    float blockHeight = f.LineHeight() * 30;
    // Works up from the bottom of the 300 high box: with a block 40 high, fractions 0, 0.5 and 1
    // would put its top at 40, 170 and 300.
    float top = blockHeight + (300 - blockHeight) * GetParam().yFraction;
    EXPECT_NEAR(r.lines[0].baseline, top - f.Ascent() * 30, 1e-3f);
    // Glyphs stay inside the line's span.
    EXPECT_GE(r.glyphs.front().min.x, r.lines[0].x - 3);
    // The 3 pixels allow for glyph shapes that reach slightly past their advance.
    EXPECT_LE(r.glyphs.back().max.x, r.lines[0].x + width + 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextAlignments,
                         testing::Values(AlignCase{TextAlignment::UpperLeft, 0, 1},
                                         AlignCase{TextAlignment::MiddleCenter, 0.5f, 0.5f},
                                         AlignCase{TextAlignment::LowerRight, 1, 0},
                                         AlignCase{TextAlignment::UpperRight, 1, 1},
                                         AlignCase{TextAlignment::MiddleLeft, 0, 0.5f}));

TEST(TextLabels, ALabelDrawsOneAtlasQuadPerVisibleGlyphInsideItsRect) {
    auto& canvas = MakeCanvas();
    auto& label = MakeBox<Text>(canvas, "Label", 100, 200, 400, 100);
    label.SetFontSize(40);
    label.SetText("Vibration: On");
    label.SetColor({1, 1, 0, 1});
    UiDrawList list;
    BuildUiDrawList(list);
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].texture, DefaultFont().Atlas().get());
    EXPECT_EQ(list.commands[0].vertexCount, 4u * 12); // 13 characters, one space
    for (const UiVertex& v : list.vertices) {
        EXPECT_GE(v.position.x, 100 - 2);
        EXPECT_LE(v.position.x, 500);
        EXPECT_GE(v.position.y, 200 - 20);
        EXPECT_LE(v.position.y, 300);
        EXPECT_EQ(v.color, Color(1, 1, 0, 1));
    }
    // An empty label leaves no command at all, not one with zero vertices.
    label.SetText("");
    BuildUiDrawList(list);
    EXPECT_TRUE(list.commands.empty());
}

TEST(TextLabels, Utf8DecodesLatinLettersAndReplacesBrokenBytes) {
    std::string s = "a\xC3\xA9\xFF";
    size_t i = 0;
    EXPECT_EQ(DecodeUtf8(s, i), 'a');
    // Two bytes make one character: the low bits of C3 and A9 give 3 * 64 + 41 = 233, which is E9.
    EXPECT_EQ(DecodeUtf8(s, i), 0xE9u);
    // FF cannot begin a UTF-8 sequence; it yields the replacement character and uses up one byte,
    // so the index still reaches the end.
    EXPECT_EQ(DecodeUtf8(s, i), 0xFFFDu);
    EXPECT_EQ(i, s.size());
}
