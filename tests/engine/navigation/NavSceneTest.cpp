// A level scene file carrying its walkable geometry, its surface and an agent: loading the level
// builds the navmesh with the project's agent settings and the agent walks on it.
#include "NavLevel.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace engine;

namespace {
// The scene is listed by name with a path relative to the content root. The navigation values
// differ from the defaults, so the test can recognise them in the built mesh.
const char* kProject = R"({
  "scenes": [{"name": "Level", "file": "scenes/Level.json"}],
  "navigation": {"agentRadius": 0.4, "maxSlope": 40}
})";

// Ground and wall are children of the object with the surface. The ground's top lies at -0.25 +
// 0.25 = 0, where the agent stands.
const char* kLevel = R"({
  "objects": [
    {"id": 1, "name": "Level", "components": [{"type": "NavMeshSurface", "fields": {}}],
     "children": [
       {"id": 2, "name": "Ground", "position": [0, -0.25, 0],
        "components": [{"type": "NavWalkable", "fields": {"size": [30, 0.5, 30]}}]},
       {"id": 3, "name": "Wall", "position": [0, 1, 0],
        "components": [{"type": "NavWalkable", "fields": {"size": [1, 2, 12], "walkable": false}}]}
     ]},
    {"id": 4, "name": "Enemy", "position": [-5, 0, 0],
     "components": [{"type": "NavMeshAgent", "fields": {"speed": 5, "updatePosition": false}}]}
  ]
})";
} // namespace

TEST(NavScene, LoadingALevelBuildsItsNavmeshAndItsAgentsWalk) {
    navtest::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "scenes");
    std::ofstream(dir.Path() / "project.json") << kProject;
    std::ofstream(dir.Path() / "scenes" / "Level.json") << kLevel;
    // Both files are written by now, since loading by name goes through the project file. The tick
    // after loading starts the surface, which builds.
    Content::SetRoot(dir.Path());
    ASSERT_TRUE(SceneManager::LoadSceneNow("Level"));
    World::Get().Tick(1.0 / 60);

    auto mesh = NavigationWorld::Get().Current();
    ASSERT_TRUE(mesh);
    EXPECT_FLOAT_EQ(mesh->Settings().agentRadius, 0.4f);
    EXPECT_FLOAT_EQ(mesh->Settings().maxSlope, 40.0f);
    Vec3 hit;
    // The wall ends at x = 0.5 and the radius adds 0.4, so the nearest floor is about 0.9 away,
    // beyond the reach of 0.3.
    EXPECT_FALSE(mesh->SamplePosition({0, 0, 0}, 0.3f, hit)) << "the wall cut its hole";

    SceneObject* enemy = World::Get().FindObject("Enemy");
    ASSERT_TRUE(enemy);
    auto* agent = enemy->GetComponent<NavMeshAgent>();
    ASSERT_TRUE(agent);
    EXPECT_FLOAT_EQ(agent->speed, 5);
    EXPECT_FALSE(agent->updatePosition);
    ASSERT_TRUE(agent->IsOnNavMesh());
    agent->SetDestination({5, 0, 0});
    // The condition is never met, so this runs for the full half second and gives the agent time
    // to reach its speed.
    navtest::RunUntil([] { return false; }, 0.5f);
    EXPECT_NEAR(glm::length(agent->DesiredVelocity()), 5, 0.5f);
    // With updatePosition off the agent works out a velocity but leaves the transform alone, hence
    // the exact comparison.
    EXPECT_EQ(enemy->GetTransform().Position(), Vec3(-5, 0, 0));
}
