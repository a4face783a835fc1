#pragma once
// Checks on a built scene's crowd, bystanders, finish and the game's target searches:
//   - a level holds exactly one crowd;
//   - every gunman has the parts a crowd member needs (animator, controller, agent, recolouring,
//     recruiting trigger, anchors, ragdoll hips); each member of a crowd names that crowd, and its
//     first member the camera anchors;
//   - no bystander waits inside a finish sphere (it would be "found" there);
//   - every collider on a layer a search looks at carries what that search expects (a damageable
//     for the crowd's aimer and a barrel's blast), and no ragdoll collider lies on a
//     layer the crowd's searches look at.
#include "app/posse/ContentProblem.h"

#include <string>
#include <vector>

namespace engine {
class SceneObject;
}

namespace posse {

/// `objects`: every object of the scene, in hierarchy order.
void CheckCrowdRules(const std::string& file, const std::vector<engine::SceneObject*>& objects, bool isLevel,
                     ContentProblems& problems);

} // namespace posse
