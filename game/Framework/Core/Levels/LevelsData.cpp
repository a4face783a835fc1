/*
 * Maps an unbounded level number onto a finite list. GetLevel resolves through IndexOf and logs a
 * failure, while Unplayable describes a bad list as text without needing a level number.
 */
#include "Framework/Core/Levels/LevelsData.h"

#include "engine/core/Log.h"

ENGINE_REGISTER_DATA_ASSET(Pelkor::Core::Levels::LevelsSetting, "Pelkor.Core.Levels.LevelsSetting")
ENGINE_REGISTER_DATA_ASSET(Pelkor::Core::Levels::LevelsData, "Pelkor.Core.Levels.LevelsData")

namespace Pelkor::Core::Levels {

int LevelsData::IndexOf(int level) const {
    const int n = static_cast<int>(_levels.size());
    if (n == 0 || level < 0) return -1; // the progress store never hands out a negative level
    if (level < n) return level;
    // Passing this check also keeps the divisor below at 1 or more.
    if (loopOffset < 0 || loopOffset >= n) return -1;
    // With 5 entries and loopOffset 2, level 5 gives 0 % 3 + 2 = 2, level 7 gives 4, and level 8
    // is back at 2.
    return (level - n) % (n - loopOffset) + loopOffset;
}

// Stricter than IndexOf, which still resolves the first n levels when loopOffset is out of range.
std::string LevelsData::Unplayable() const {
    const int n = static_cast<int>(_levels.size());
    if (n == 0) return "the level list is empty";
    if (loopOffset < 0 || loopOffset >= n)
        return fmt::format("loopOffset {} is outside the list (0 to {})", loopOffset, n - 1);
    return {};
}

std::shared_ptr<LevelsSetting> LevelsData::GetLevel(int level) const {
    const int index = IndexOf(level);
    if (index < 0) {
        engine::Log::Error("Level list '{}' has no entry for level {} ({} entries, loopOffset {})", Path(), level,
                           _levels.size(), loopOffset);
        return nullptr;
    }
    return _levels[static_cast<size_t>(index)];
}

} // namespace Pelkor::Core::Levels
