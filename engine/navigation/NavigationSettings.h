#pragma once
// NavigationSettings: the agent the navmesh is built for (radius, height, climb, slope) and the
// voxel grid it is built on. Levels are built with the project's "navigation" settings section
// (project.json); a navmesh remembers the settings it was built with.
#include "engine/core/Fields.h"

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace engine {

struct NavigationSettings {
    float agentRadius = 0.5f;    ///< metres; walkable area keeps this far from walls and obstacles [> 0]
    float agentHeight = 2.0f;    ///< metres of head room an agent needs [> 0]
    float maxClimb = 0.4f;       ///< metres; highest ledge an agent steps up [>= 0]
    float maxSlope = 45.0f;      ///< degrees; steepest walkable ground [0, 90)
    float cellSize = 0.2f;       ///< metres; horizontal voxel size [> 0]
    float cellHeight = 0.1f;     ///< metres; vertical voxel size [> 0]
    float minRegionSize = 2.0f;  ///< metres (side of a square); smaller islands are dropped [>= 0]
    float maxEdgeLength = 12.0f; ///< metres; longest polygon border edge [>= 0]

    void Fields(FieldVisitor& v);

    /// Overwrites the settings named in `json` (a project "navigation" section); an unknown key or a
    /// value of the wrong type is an error naming it, and nothing is changed.
    bool Apply(const nlohmann::json& json, std::string& error);
    /// Empty when usable, else what is wrong.
    std::string Validate() const;

    /// Settings made in code before the project's are applied (reset between tests).
    static NavigationSettings& Defaults();
    /// What a level's navmesh is built with: the defaults, overridden by the "navigation" section
    /// of the project settings when there is one (a bad section is a logged error and is ignored).
    static NavigationSettings Project();
};

} // namespace engine
