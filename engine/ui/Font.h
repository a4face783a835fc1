#pragma once
// Font: a TrueType font baked once into an alpha atlas (printable ASCII and Latin-1), with the
// metrics text layout needs. Sizes are in canvas units: a font size is the em height.
#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/graphics/Texture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct GlyphMetrics {
    float advance = 0; ///< pen advance at em size 1
    Vec2 min, max;     ///< quad corners relative to the pen on the baseline, y up, at em size 1
    Vec2 uvMin, uvMax; ///< atlas coordinates, (0, 0) bottom left
    bool visible = false;
};

class Font : public Asset {
public:
    ~Font() override;

    /// DejaVu Sans, looked up in the usual font folders and the added search folders; loaded once.
    /// Null (with one logged error) when no copy is found.
    static std::shared_ptr<Font> Default();
    /// Loads a TrueType file; null with a logged error when it cannot be read or parsed.
    static std::shared_ptr<Font> Load(const std::string& path);
    /// A folder searched first for the default font (for example the content's fonts folder).
    static void AddSearchDirectory(std::string dir);

    /// Metrics of a code point; code points missing from the atlas fall back to '?'.
    const GlyphMetrics& Glyph(uint32_t codepoint) const;
    /// Extra advance between two code points at em size 1 (kerning).
    float Kerning(uint32_t left, uint32_t right) const;
    /// Ascent above and descent below the baseline (descent negative), line gap, at em size 1.
    float Ascent() const { return ascent_; }
    float Descent() const { return descent_; }
    float LineGap() const { return lineGap_; }
    float LineHeight() const { return ascent_ - descent_ + lineGap_; }

    /// The glyph coverage, an Alpha8 texture.
    const std::shared_ptr<Texture>& Atlas() const { return atlas_; }

private:
    Font() = default;
    bool Bake();

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<uint8_t> data_;
    std::shared_ptr<Texture> atlas_;
    std::vector<GlyphMetrics> glyphs_; // by code point 0..255
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;
};

/// Decodes one UTF-8 code point at `i` and advances `i`; malformed bytes give U+FFFD.
uint32_t DecodeUtf8(std::string_view text, size_t& i);

} // namespace engine
