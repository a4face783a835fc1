#pragma once
// Character: the player crowd. Only its identity exists so far: the level builder announces it
// and the game manager reacts to its registration. Its behaviour (members, pooled health, death,
// registering itself with the level builder when created) belongs to the crowd.
#include "engine/core/Component.h"

namespace Ostrane::Runtime::CharacterSystem {

class Character : public engine::Component {};

} // namespace Ostrane::Runtime::CharacterSystem
