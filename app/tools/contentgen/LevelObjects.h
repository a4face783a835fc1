#pragma once
// Level objects placed by the level scenes: the finish, turn triggers, force and buoyancy fields
// with their props, animated props, pulsing markers and painted crates, each a template under
// content/templates/ so a level places one with a single entry.
#include "Common.h"

namespace contentgen {

/// A template instance entry: `id`, template file, position, yaw (degrees) and overrides.
Json Place(int id, const std::string& templateFile, vec3 position, float yaw = 0, Json overrides = nullptr);
/// The finish (checkered zone, gate, pulsing ring and the trigger that wins the level).
Json Finish(int id, vec3 position, float yaw);
/// A volume across the road that sets the crowd's heading to `angle` degrees.
Json TurnTrigger(int id, vec3 position, float yaw, float angle);
/// A painted crate coloured per submesh through a shared vertex stream.
Json PaintedCrate(int id, vec3 position, float yaw, vec4 body, vec4 planks);

} // namespace contentgen
