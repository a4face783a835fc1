/*
 * Draws 128 random bits from one shared generator, overwrites the version and variant bits and
 * prints the rest as hex.
 */
#include "engine/services/internal/EventId.h"

#include <fmt/format.h>

#include <array>
#include <mutex>
#include <random>

namespace engine::services::internal {

std::string NewEventId() {
    static std::mutex mutex;
    static std::mt19937_64 generator = [] {
        std::random_device entropy;
        std::array<std::uint32_t, 8> words{};
        for (auto& w : words) w = entropy();
        std::seed_seq seed(words.begin(), words.end());
        return std::mt19937_64(seed);
    }();
    std::uint64_t high, low;
    {
        // Covers just the two draws; the language already makes the static's first initialisation
        // thread-safe.
        std::lock_guard lock(mutex);
        high = generator();
        low = generator();
    }
    // The third group then starts with 4, and the fourth with 8, 9, a or b.
    high = (high & ~0xF000ull) | 0x4000ull;               // version 4
    low = (low & ~(0xC000ull << 48)) | (0x8000ull << 48); // RFC 4122 variant
    return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", high >> 32, (high >> 16) & 0xFFFF, high & 0xFFFF,
                       low >> 48, low & 0xFFFFFFFFFFFFull);
}

} // namespace engine::services::internal
