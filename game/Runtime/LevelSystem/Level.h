#pragma once
// Level: the marker every level scene holds. When created it registers with the level builder.
#include "engine/core/Component.h"

namespace Ostrane::Runtime::LevelSystem {

class Level : public engine::Component {
public:
    void OnCreate() override;
};

} // namespace Ostrane::Runtime::LevelSystem
