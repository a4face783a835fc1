/*
 * Turns a TrueType file into an alpha atlas plus a table of glyph metrics, and decodes the UTF-8
 * text that is looked up in it. Load reads the bytes and hands them to Bake, which fills the
 * metrics, atlas and table in one pass; a font that fails there is not returned. Default runs Load
 * over a list of candidate paths and keeps the first success for the whole process. Lengths are
 * stored at em size 1, so a caller multiplies them by its font size.
 */
#include "engine/ui/Font.h"

#include "engine/core/Log.h"
#include "engine/graphics/Texture.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {

namespace {
constexpr int kAtlasSize = 1024;
constexpr float kBakeEm = 96.0f; // em size in atlas pixels: titles up to ~100 px stay sharp
constexpr int kFirstCodepoint = 32;
constexpr int kCodepointCount = 256 - kFirstCodepoint;

// A static inside the function is built on first use, so folders can be added even during start-up
// of other static objects.
std::vector<std::string>& SearchDirectories() {
    static std::vector<std::string> dirs;
    return dirs;
}
} // namespace

struct Font::Impl {
    // Points into the bytes of data_ rather than copying them, so data_ must stay unchanged for as
    // long as Kerning may be called.
    stbtt_fontinfo info{};
    float emScale = 1; // font units to em size 1
};

Font::~Font() = default;

void Font::AddSearchDirectory(std::string dir) { SearchDirectories().push_back(std::move(dir)); }

std::shared_ptr<Font> Font::Default() {
    // Loaded once per process, like every asset; a failed search is not retried.
    static std::shared_ptr<Font> font;
    static bool searched = false;
    if (searched) return font;
    // Set before the search, so a failure is remembered too. Folders added after the first call
    // have no effect on the default font.
    searched = true;
    // Order is priority: added folders, then the environment variable, which holds a full file
    // path, then the system folders.
    std::vector<std::string> candidates;
    for (auto& d : SearchDirectories()) candidates.push_back(d + "/DejaVuSans.ttf");
    if (const char* env = std::getenv("POSSE_FONT")) candidates.push_back(env);
    for (const char* d : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/TTF", "/usr/share/fonts/dejavu",
                          "/usr/share/fonts/dejavu-sans-fonts", "/usr/local/share/fonts", "/usr/share/fonts/truetype",
                          "/system/fonts", "/Library/Fonts"})
        candidates.push_back(std::string(d) + "/DejaVuSans.ttf");
    for (auto& path : candidates) {
        // With an error code the check returns false for an unreadable path instead of throwing.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        font = Load(path);
        // A file that exists but does not parse does not end the search; the next candidate is
        // tried.
        if (font) {
            font->SetName("DejaVuSans");
            return font;
        }
    }
    Log::Error("Font: DejaVuSans.ttf not found; text is not drawn");
    return font;
}

std::shared_ptr<Font> Font::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Font: cannot read {}", path);
        return nullptr;
    }
    // The constructor is private, which std::make_shared could not reach.
    std::shared_ptr<Font> f(new Font());
    f->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    f->SetPath(path);
    f->SetName(std::filesystem::path(path).stem().string());
    if (!f->Bake()) {
        Log::Error("Font: {} is not a TrueType font", path);
        return nullptr;
    }
    return f;
}

bool Font::Bake() {
    impl_ = std::make_unique<Impl>();
    const unsigned char* bytes = data_.data();
    // The empty check comes first because the offset lookup reads the leading bytes. A negative
    // offset means the data is not a font.
    if (data_.empty() || stbtt_GetFontOffsetForIndex(bytes, 0) < 0) return false;
    if (!stbtt_InitFont(&impl_->info, bytes, stbtt_GetFontOffsetForIndex(bytes, 0))) return false;
    // Factor from font units to em size 1: in a font with 2048 units per em, an ascent of 1024
    // becomes 0.5.
    impl_->emScale = stbtt_ScaleForMappingEmToPixels(&impl_->info, 1.0f);
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &gap);
    ascent_ = ascent * impl_->emScale;
    descent_ = descent * impl_->emScale;
    lineGap_ = gap * impl_->emScale;

    std::vector<uint8_t> pixels(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0); // rows top-down
    std::vector<stbtt_packedchar> packed(kCodepointCount);
    stbtt_pack_context pc;
    // Stride 0 means tightly packed rows. One pixel of padding keeps filtered sampling from
    // picking up a neighbouring glyph.
    if (!stbtt_PackBegin(&pc, pixels.data(), kAtlasSize, kAtlasSize, 0, 1, nullptr)) return false;
    stbtt_PackSetOversampling(&pc, 1, 1);
    // STBTT_POINT_SIZE makes the size count as em height instead of ascent to descent, matching
    // emScale. The result is 0 if a glyph does not fit, and then the whole bake fails.
    int ok =
        stbtt_PackFontRange(&pc, bytes, 0, STBTT_POINT_SIZE(kBakeEm), kFirstCodepoint, kCodepointCount, packed.data());
    stbtt_PackEnd(&pc);
    if (!ok) return false;
    // Textures keep their rows bottom-up.
    atlas_ = std::make_shared<Texture>(kAtlasSize, kAtlasSize, TextureFormat::Alpha8);
    atlas_->SetName("DejaVuSans atlas");
    auto& dst = atlas_->Pixels();
    for (int y = 0; y < kAtlasSize; ++y)
        std::copy_n(pixels.begin() + static_cast<long>(y) * kAtlasSize, kAtlasSize,
                    dst.begin() + static_cast<long>(kAtlasSize - 1 - y) * kAtlasSize);
    atlas_->Apply();

    // Indexed directly by code point; entries below 32 stay blank, apart from the tab filled in
    // below.
    glyphs_.assign(256, GlyphMetrics{});
    // Atlas pixels to em size 1: an advance of 48 pixels becomes 0.5.
    const float inv = 1.0f / kBakeEm;
    const float texel = 1.0f / kAtlasSize;
    for (int i = 0; i < kCodepointCount; ++i) {
        const stbtt_packedchar& p = packed[i];
        GlyphMetrics& g = glyphs_[kFirstCodepoint + i];
        g.advance = p.xadvance * inv;
        // stb measures y downward from the baseline; ours goes up.
        g.min = {p.xoff * inv, -p.yoff2 * inv};
        g.max = {p.xoff2 * inv, -p.yoff * inv};
        // Flipped to match the reversed rows, so the lower edge y1 gives the smaller v: y1 = 256
        // becomes 0.75.
        g.uvMin = {p.x0 * texel, 1.0f - p.y1 * texel};
        g.uvMax = {p.x1 * texel, 1.0f - p.y0 * texel};
        g.visible = p.x1 > p.x0 && p.y1 > p.y0;
    }
    // Tabs advance like four spaces; other control characters take no room.
    glyphs_['\t'] = glyphs_[' '];
    glyphs_['\t'].advance *= 4;
    return true;
}

const GlyphMetrics& Font::Glyph(uint32_t cp) const {
    // Anything outside the table, including the U+FFFD that DecodeUtf8 returns for bad input, is
    // shown as '?'.
    if (cp < glyphs_.size() && (cp >= kFirstCodepoint || cp == '\t')) return glyphs_[cp];
    return glyphs_['?'];
}

float Font::Kerning(uint32_t left, uint32_t right) const {
    if (left >= glyphs_.size() || right >= glyphs_.size()) return 0;
    return stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left), static_cast<int>(right)) *
           impl_->emScale;
}

// Needs i < s.size(), since the first byte is read unchecked. It moves i forward by at least one,
// so a loop over the text ends.
uint32_t DecodeUtf8(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    // The leading bits give the number of continuation bytes; -1 marks a stray continuation byte
    // or an invalid lead.
    int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0) {
        ++i;
        return 0xFFFD;
    }
    // Keeps the payload bits of the lead byte. For C3 A9, extra is 1 and the mask 1F, leaving 3;
    // the loop then forms (3 << 6) | 29 = E9.
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if (i + k >= s.size() || (byte(i + k) & 0xC0) != 0x80) {
            // Skips the lead byte alone, so the byte that broke the sequence is decoded afresh by
            // the next call.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

} // namespace engine
