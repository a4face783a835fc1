#pragma once
// Name hashing for animator states, parameters, layers and events: a stable 32-bit FNV-1a hash of
// the full text, as the int the animator takes. "Base.Idle@Enemy" and "Idle@Enemy" hash differently;
// the animator finds a state by either.
#include <cstdint>
#include <string_view>

namespace engine {

constexpr int AnimatorHash(std::string_view text) {
    uint32_t h = 2166136261u;
    for (char c : text) {
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

} // namespace engine
