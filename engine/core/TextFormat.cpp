/*
 * Turns numbers and colours into text by rounding decimal digits instead of scaled floats. Both
 * Fixed overloads share FixedImpl. The colour functions build their text from Fixed or Channel8.
 */
#include "engine/core/TextFormat.h"

#include <fmt/format.h>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace engine::text {
namespace {

// Rounds the shortest decimal text of a magnitude to `decimals` places, halves away from zero.
template <class F> std::string FixedImpl(F value, int decimals) {
    if (decimals < 0) decimals = 0;
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[512];
    // Without a precision, to_chars gives the shortest digits that read back as the same F, so
    // 2.45f yields 2.45 and not its longer exact value.
    auto res = std::to_chars(buf, buf + sizeof(buf), std::abs(value), std::chars_format::fixed);
    std::string s(buf, res.ptr);
    size_t dot = s.find('.');
    std::string intPart = dot == std::string::npos ? s : s.substr(0, dot);
    std::string frac = dot == std::string::npos ? "" : s.substr(dot + 1);
    bool up = static_cast<int>(frac.size()) > decimals && frac[decimals] >= '5';
    frac.resize(decimals, '0');
    std::string digits = intPart + frac;
    // The carry runs leftwards through nines: 9.96 to one place gives digits 99, then 00, and the
    // inserted 1 makes 100, cut into 10.0.
    if (up) {
        int i = static_cast<int>(digits.size()) - 1;
        for (; i >= 0; --i) {
            if (digits[i] == '9') {
                digits[i] = '0';
            } else {
                digits[i]++;
                break;
            }
        }
        if (i < 0) digits.insert(digits.begin(), '1');
    }
    std::string out = digits.substr(0, digits.size() - decimals);
    if (decimals > 0) out += "." + digits.substr(digits.size() - decimals);
    // A value that rounds to nothing drops its sign: -0.04 to one place is 0.0.
    bool zero = std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; });
    return value < 0 && !zero ? "-" + out : out;
}

} // namespace

std::string Fixed(double value, int decimals) { return FixedImpl(value, decimals); }
std::string Fixed(float value, int decimals) { return FixedImpl(value, decimals); }

uint8_t Channel8(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    // 0.5 gives 127.5, which lround takes up to 128.
    return static_cast<uint8_t>(std::lround(c * 255.0f));
}

std::string ColorText(const Color& c) {
    return fmt::format("RGBA({}, {}, {}, {})", Fixed(c.r, 3), Fixed(c.g, 3), Fixed(c.b, 3), Fixed(c.a, 3));
}

std::string ColorHex(const Color& c) {
    return fmt::format("{:02X}{:02X}{:02X}{:02X}", Channel8(c.r), Channel8(c.g), Channel8(c.b), Channel8(c.a));
}

} // namespace engine::text
