// The content check's navmesh rules on a small level built in code: the finish must be reachable
// from the crowd's start, and every enemy must stand on the navmesh.
#include "app/posse/NavRules.h"

#include "Runtime/CharacterSystem/Character.h"
#include "Runtime/CharacterSystem/Enemy.h"
#include "Runtime/LevelSystem/FinishTrigger.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavWalkable.h"

#include <gtest/gtest.h>

using engine::SceneObject;

namespace {

// Runs posse::CheckNavRules on a flat strip of road and compares the exact problem texts. Road
// lays the surface, the walkable floor and the crowd, the test adds finishes and enemies with At,
// and Check passes everything in `objects` to the rules. An object made without At would be
// neither checked nor destroyed.
struct NavRules : ::testing::Test {
    std::vector<SceneObject*> objects;
    ~NavRules() override {
        // Destroying the objects one by one works because At never sets a parent; with children in
        // the list, a destroyed root would take them along.
        for (SceneObject* o : objects) engine::World::Get().DestroyDormant(*o);
    }
    SceneObject& At(const char* name, engine::Vec3 position) {
        SceneObject& o = SceneObject::CreateDormant(name);
        o.GetTransform().SetLocalPosition(position);
        objects.push_back(&o);
        return o;
    }
    /// A 6 x 40 m road from z = 0, a level surface, and the crowd at its start.
    void Road() {
        At("Level", {0, 0, 0}).AddComponent<engine::NavMeshSurface>();
        auto& floor = At("Road", {0, 0, 0}).AddComponent<engine::NavWalkable>();
        floor.size = {6, 0.2f, 40};
        // Half the 0.2 m thickness below zero puts the top at y = 0, where the objects stand.
        // Along z the floor spans 20 - 20 = 0 to 40.
        floor.center = {0, -0.1f, 20};
        At("Crowd", {0, 0, 2}).AddComponent<Ostrane::Runtime::CharacterSystem::Character>();
    }
    std::vector<std::string> Check() {
        posse::ContentProblems problems;
        posse::CheckNavRules("scenes/L.json", objects, problems);
        std::vector<std::string> lines;
        for (const auto& p : problems) lines.push_back(p.Text());
        return lines;
    }
};

TEST_F(NavRules, TheFinishIsReachableAndTheEnemiesStandOnTheNavmesh) {
    Road();
    At("Finish", {0, 0, 36}).AddComponent<Ostrane::Runtime::LevelSystem::FinishTrigger>();
    At("Grunt", {1, 0, 20}).AddComponent<Ostrane::Runtime::CharacterSystem::Enemy>();
    EXPECT_TRUE(Check().empty());

    // The road ends at x = 3 and x = -3, so this finish is 27 m beside it and the enemy below 9 m.
    // The first finish and enemy stay in the scene and must still raise nothing.
    At("FarFinish", {30, 0, 36}).AddComponent<Ostrane::Runtime::LevelSystem::FinishTrigger>();
    At("Lost", {-12, 0, 10}).AddComponent<Ostrane::Runtime::CharacterSystem::Enemy>();
    EXPECT_EQ(Check(), (std::vector<std::string>{
                           "scenes/L.json: FarFinish: Ostrane.Runtime.LevelSystem.FinishTrigger: not reachable on the "
                           "navmesh from the crowd's start (0.0, 0.0, 2.0)",
                           "scenes/L.json: Lost: Ostrane.Runtime.CharacterSystem.Enemy: off the navmesh: nothing "
                           "walkable within 0.5 m"}));
}

} // namespace
