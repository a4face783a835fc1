#pragma once
// LevelsSetting: one level of the level list, naming the scene that holds it.
#include "engine/scene/DataAsset.h"

#include <string>

namespace Pelkor::Core::Levels {

class LevelsSetting : public engine::DataAsset {
public:
    const std::string& SceneName() const { return sceneName; }

    void Fields(engine::FieldVisitor& v) override { v("sceneName", sceneName); }

    std::string sceneName = "Level_";
};

} // namespace Pelkor::Core::Levels
