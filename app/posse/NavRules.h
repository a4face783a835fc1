#pragma once
// Checks of a built level against its navmesh, built from the level's walkable geometry as the
// level's surface builds it when it starts: every finish can be reached on the navmesh from where
// the crowd starts, and every enemy stands on the navmesh its agent walks.
#include "app/posse/ContentProblem.h"

#include <string>
#include <vector>

namespace engine {
class SceneObject;
}

namespace posse {

void CheckNavRules(const std::string& file, const std::vector<engine::SceneObject*>& objects,
                   ContentProblems& problems);

} // namespace posse
