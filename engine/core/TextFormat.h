#pragma once
// Text forms shared by the game: fixed-point numbers with '.' whatever the locale, rounding halves
// away from zero; colour channels to 8 bits; booleans as "True"/"False".
#include "engine/core/Math.h"

#include <cstdint>
#include <string>

namespace engine::text {

/// `value` with `decimals` digits after the point ("F1" of 0.25 is "0.3").
std::string Fixed(double value, int decimals);
/// Float overload: rounds the float's own shortest text (2.45f with one place is "2.5").
std::string Fixed(float value, int decimals);
/// "True" or "False".
inline const char* Bool(bool b) { return b ? "True" : "False"; }
/// Channel to 8 bits: clamp to [0, 1], round x * 255.
uint8_t Channel8(float channel);
/// "RGBA(1.000, 0.500, 0.000, 1.000)".
std::string ColorText(const Color& c);
/// Hex "RRGGBBAA".
std::string ColorHex(const Color& c);

} // namespace engine::text
