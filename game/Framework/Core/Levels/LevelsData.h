#pragma once
// LevelsData: the level list in play order. The list plays once through; after its end the entries
// from `loopOffset` on repeat for ever.
#include "Framework/Core/Levels/LevelsSetting.h"

#include "engine/scene/DataAsset.h"

#include <memory>
#include <string>
#include <vector>

namespace Pelkor::Core::Levels {

class LevelsData : public engine::DataAsset {
public:
    /// The entry to play for a level number (from 0); null (logged) when the list is empty.
    std::shared_ptr<LevelsSetting> GetLevel(int level) const;
    /// Index of the entry GetLevel returns, or -1 when the list is empty or loopOffset lies outside it.
    int IndexOf(int level) const;
    /// Why the list cannot be played through (empty, or loopOffset outside it), or empty.
    std::string Unplayable() const;

    void Fields(engine::FieldVisitor& v) override {
        v("loopOffset", loopOffset);
        v("_levels", _levels);
    }

    int loopOffset = 0;
    std::vector<std::shared_ptr<LevelsSetting>> _levels;
};

} // namespace Pelkor::Core::Levels
