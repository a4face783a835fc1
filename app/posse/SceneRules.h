#pragma once
// Checks on a scene built dormant (nothing runs): what the game's code expects of the objects it
// meets, which the file format alone cannot say.
//   - a level scene holds exactly one level marker;
//   - every animator state ("...StateName", "...StateNames") and parameter ("...ParameterName") a
//     component names exists in the controller of the animator it drives, and every animation
//     event the component listens for is raised by some clip of that controller;
//   - no query mask of a component holds the "Default" layer (dead enemies move there);
//   - the crowd, bystander, finish and search rules of CrowdRules.h, and in a level the navmesh
//     rules of NavRules.h (the finish reachable from the crowd's start, enemies on the navmesh).
#include "app/posse/ContentProblem.h"

#include <string>
#include <vector>

namespace engine {
class SceneObject;
}

namespace posse {

struct SceneRulesInput {
    std::string file;
    const std::vector<engine::SceneObject*>& roots;
    bool isLevel = false; ///< the level list names the scene
};

void CheckSceneRules(const SceneRulesInput& scene, ContentProblems& problems);

/// "Root/Child/Object" from the object's topmost ancestor.
std::string ObjectPath(const engine::SceneObject& object);

} // namespace posse
