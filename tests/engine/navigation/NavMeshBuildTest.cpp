// Building the navmesh: walkable floors, obstacles that cut holes, slopes, scene scoping, errors.
#include "NavLevel.h"
#include "engine/graphics/Mesh.h"
#include "engine/scene/Content.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include <fstream>

using namespace engine;
using navtest::Floor;
using navtest::Obstacle;

namespace {
// Floors, obstacles and the surface must all be in place before this call, because its single tick
// is what triggers the build. The result is null when nothing could be built, so tests check it
// before they use it.
std::shared_ptr<NavMesh> BuildLevel() {
    World::Get().Tick(1.0 / 60); // the surface builds when it starts
    return NavigationWorld::Get().Current();
}

// The found point is thrown away; what counts is whether the mesh has one within `reach` of p. The
// small default lets probes tell the two sides of a hole's edge apart, while checks for absence
// often pass 1 to be stricter.
bool OnMesh(const NavMesh& mesh, Vec3 p, float reach = 0.15f) {
    Vec3 hit;
    return mesh.SamplePosition(p, reach, hit);
}
} // namespace

TEST(NavMeshBuild, ObstacleCutsAHoleWidenedByTheAgentRadius) {
    Floor(20, 20);
    Obstacle({0, 0, 0}, {2, 2, 2});
    navtest::Surface();
    auto mesh = BuildLevel();
    ASSERT_TRUE(mesh);
    EXPECT_FALSE(OnMesh(*mesh, {0, 0, 0})) << "inside the obstacle";
    // The box ends at x = 1 and the radius of 0.5 moves the hole's edge to about x = 1.5. The
    // probe is then 0.25 inside the hole, further than the reach of 0.15, so it can't catch the
    // edge.
    EXPECT_FALSE(OnMesh(*mesh, {1.25f, 0, 0})) << "closer to the obstacle than the agent radius (0.5)";
    EXPECT_TRUE(OnMesh(*mesh, {2.0f, 0, 0}));
    EXPECT_TRUE(OnMesh(*mesh, {-8, 0, 8}));
    EXPECT_FALSE(OnMesh(*mesh, {0, 2, 0}, 0.3f)) << "the obstacle's top is not walkable";
    Vec3 hit;
    // The query point floats 0.3 above the floor, so a height near 0 shows that the sample was
    // pulled onto the surface and did not just echo its input.
    ASSERT_TRUE(mesh->SamplePosition({5, 0.3f, 5}, 1, hit));
    EXPECT_NEAR(hit.y, 0, 0.15f);
}

TEST(NavMeshBuild, PathsGoAroundAWall) {
    Floor(20, 20);
    Obstacle({0, 0, 0}, {1, 2, 12}); // wall from z = -6 to 6
    navtest::Surface();
    auto mesh = BuildLevel();
    ASSERT_TRUE(mesh);
    std::vector<Vec3> corners;
    ASSERT_TRUE(mesh->FindPath({-5, 0, 0}, {5, 0, 0}, corners));
    // A straight path has two corners, its start and its end. A third one means the path turns
    // somewhere.
    ASSERT_GE(corners.size(), 3u);
    float length = 0, widest = 0;
    for (size_t i = 1; i < corners.size(); ++i) length += glm::distance(corners[i - 1], corners[i]);
    for (auto& c : corners) widest = std::max(widest, std::abs(c.z));
    // The wall ends at z = 6 and the radius adds 0.5, so the turn comes near z = 6.5, with 0.1 of
    // slack here.
    EXPECT_GT(widest, 6.4f);
    // With turns near (-1, 6.5) and (1, 6.5) the path measures about 7.6 + 2 + 7.6 = 17.2, against
    // 10 for the straight line through the wall.
    EXPECT_GT(length, 16.0f);
    EXPECT_NEAR(corners.back().x, 5, 0.05f);
}

TEST(NavMeshBuild, SlopesSteeperThanTheLimitAreNotWalkable) {
    struct Case {
        float degrees;
        bool walkable;
    };
    // The cases bracket the default slope limit, which has to lie between 40 and 50 degrees for
    // them to pass.
    for (Case c : {Case{10, true}, Case{40, true}, Case{50, false}, Case{70, false}}) {
        SCOPED_TRACE(c.degrees);
        NavGeometry g;
        // A 10 m square ramp tilted about the z axis.
        Mat4 tilt = glm::rotate(Mat4(1), c.degrees * math::kDeg2Rad, Vec3(0, 0, 1));
        // The corners are wound so that the untilted normals point up; a ramp facing down would
        // not count as floor. The last argument marks the triangles as walkable, so the slope
        // alone decides the outcome.
        g.AddTriangles({{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}}, {0, 1, 2, 0, 2, 3}, tilt, true);
        std::string error;
        auto mesh = NavMesh::Build(g, NavigationSettings{}, error);
        // A ramp that is too steep gives a null mesh with an error, not an empty mesh.
        EXPECT_EQ(mesh != nullptr, c.walkable) << error;
        if (mesh) {
            Vec3 hit;
            // The probe gets the same tilt as the ramp and so lies on its surface: at 40 degrees
            // (1, 0, 1) becomes about (0.77, 0.64, 1).
            EXPECT_TRUE(mesh->SamplePosition(Vec3(tilt * Vec4(1, 0, 1, 1)), 0.3f, hit));
        } else {
            EXPECT_NE(error.find("no walkable"), std::string::npos) << error;
        }
    }
}

TEST(NavMeshBuild, BadInputGivesNoNavmeshAndSaysWhy) {
    struct Case {
        const char* name;
        // Each setup starts from empty geometry and default settings and changes just what its
        // case is about. `reason` is a fragment that the error text must contain.
        std::function<void(NavGeometry&, NavigationSettings&)> setup;
        const char* reason;
    };
    const Mat4 id(1);
    std::vector<Case> cases = {
        {"nothing", [](NavGeometry&, NavigationSettings&) {}, "no walkable geometry"},
        {"only obstacles",
         [&](NavGeometry& g, NavigationSettings&) {
             g.AddBox(id, {10, 1, 10}, false);
         },
         "no walkable geometry"},
        {"floor too small for the agent",
         [&](NavGeometry& g, NavigationSettings&) {
             // The top is 0.6 wide, so its middle is 0.3 from the edge, less than the default
             // agent radius of 0.5. There is walkable geometry, but nothing remains once the
             // radius is taken off, hence a different message.
             g.AddBox(id, {0.6f, 1, 0.6f}, true);
         },
         "no walkable area"},
        {"zero radius",
         [&](NavGeometry& g, NavigationSettings& s) {
             g.AddBox(id, {10, 1, 10}, true);
             s.agentRadius = 0;
         },
         "agentRadius"},
        {"level too large",
         [&](NavGeometry& g, NavigationSettings& s) {
             g.AddBox(id, {2000, 1, 10}, true);
             // 2000 m at 0.2 m per cell makes 10000 cells along x.
             s.cellSize = 0.2f;
         },
         "too large"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        NavGeometry g;
        NavigationSettings s;
        c.setup(g, s);
        std::string error;
        EXPECT_EQ(NavMesh::Build(g, s, error), nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(NavMeshBuild, SettingsComeFromTheProjectSection) {
    NavigationSettings s;
    std::string error;
    ASSERT_TRUE(s.Apply(nlohmann::json{{"agentRadius", 0.3}, {"maxSlope", 30}}, error)) << error;
    EXPECT_FLOAT_EQ(s.agentRadius, 0.3f);
    EXPECT_FLOAT_EQ(s.maxSlope, 30.0f);
    EXPECT_FLOAT_EQ(s.agentHeight, 2.0f) << "unnamed settings keep their values";

    // One wrong type, one unknown key, one value out of range and one section that is not an
    // object.
    for (auto bad : {nlohmann::json{{"agentRadius", "wide"}}, nlohmann::json{{"agentSize", 1}},
                     nlohmann::json{{"maxSlope", 95}}, nlohmann::json::array()}) {
        SCOPED_TRACE(bad.dump());
        // The copy is compared after the call, to show that a rejected section leaves these two
        // values as they were.
        NavigationSettings before = s;
        error.clear();
        EXPECT_FALSE(s.Apply(bad, error));
        EXPECT_FALSE(error.empty());
        EXPECT_FLOAT_EQ(s.agentRadius, before.agentRadius);
        EXPECT_FLOAT_EQ(s.maxSlope, before.maxSlope);
    }
}

TEST(NavMeshBuild, TheProjectsNavigationSectionShapesTheBuiltNavmesh) {
    struct Case {
        const char* project;
        float radius;
        const char* error;
    };
    for (Case c :
         {Case{R"({"navigation": {"agentRadius": 1.5}})", 1.5f, nullptr},
          Case{R"({"tags": []})", 0.7f, nullptr}, // no section: the defaults set in code
          Case{R"({"navigation": {"agentRadius": "wide"}})", 0.7f, "navigation.agentRadius: expected a number"}}) {
        SCOPED_TRACE(c.project);
        World::Get().Reset();
        navtest::TempDir dir;
        // The temporary stream closes at the end of the statement, so the project file is complete
        // on disk before the content root points at it.
        std::ofstream(dir.Path() / "project.json") << c.project;
        Content::SetRoot(dir.Path());
        // Differs from the usual 0.5, so finding 0.7 in the mesh proves that the value set in code
        // was used. The section with the bad radius falls back to it too.
        NavigationSettings::Defaults().agentRadius = 0.7f;
        LogCapture log;
        Floor(20, 20);
        Obstacle({0, 0, 0}, {2, 2, 2});
        navtest::Surface();
        auto mesh = BuildLevel();
        ASSERT_TRUE(mesh);
        EXPECT_FLOAT_EQ(mesh->Settings().agentRadius, c.radius);
        // The box ends at x = 1, so the hole's edge lies at 1 + radius. For 1.5 that is 2.5,
        // probed at 2.8 and 2.2; for 0.7 it is 1.7, probed at 2.0 and 1.4.
        EXPECT_EQ(OnMesh(*mesh, {1 + c.radius + 0.3f, 0, 0}), true);
        EXPECT_EQ(OnMesh(*mesh, {1 + c.radius - 0.3f, 0, 0}), false);
        EXPECT_EQ(log.Count(LogLevel::Error, c.error ? c.error : ""), c.error ? 1 : 0);
        // The content root is shared state that outlives the case, so it is put back before the
        // temporary directory goes out of scope.
        Content::SetRoot("content");
    }
}

TEST(NavMeshSurface, TakesGeometryFromItsOwnSceneOnly) {
    Floor(10, 10);
    navtest::Surface();
    Scene& other = World::Get().CreateScene("Other");
    Scene* first = World::Get().ActiveScene();
    // New objects go to the active scene, so the switch is what places the second floor in the
    // other scene. It is undone before the tick that builds.
    World::Get().SetActiveScene(&other);
    Floor(10, 10, {30, 0, 0});
    World::Get().SetActiveScene(first);
    auto mesh = BuildLevel();
    ASSERT_TRUE(mesh);
    EXPECT_TRUE(OnMesh(*mesh, {0, 0, 0}));
    EXPECT_FALSE(OnMesh(*mesh, {30, 0, 0}, 1));
}

TEST(NavMeshSurface, ChildrenOnlySkipsOtherObjectsAndDisabledGeometryIsIgnored) {
    auto& surface = navtest::Surface();
    surface.childrenOnly = true;
    navtest::Box("Child floor", {0, -0.25f, 0}, {10, 0.5f, 10}, true, &surface.GetTransform());
    // The boxes are 10 m wide and 12 m apart, which leaves gaps of 2 m, so a probe at one centre
    // can't hit a neighbour. Here the component is disabled; the next floor has its whole object
    // deactivated instead.
    navtest::Box("Disabled floor", {0, -0.25f, 12}, {10, 0.5f, 10}, true, &surface.GetTransform()).SetEnabled(false);
    auto& hidden = navtest::Box("Inactive floor", {0, -0.25f, -12}, {10, 0.5f, 10}, true, &surface.GetTransform());
    hidden.Owner().SetActive(false);
    Floor(10, 10, {30, 0, 0}); // not under the surface
    auto mesh = BuildLevel();
    ASSERT_TRUE(mesh);
    EXPECT_TRUE(OnMesh(*mesh, {0, 0, 0}));
    EXPECT_FALSE(OnMesh(*mesh, {0, 0, 12}, 1));
    EXPECT_FALSE(OnMesh(*mesh, {0, 0, -12}, 1));
    EXPECT_FALSE(OnMesh(*mesh, {30, 0, 0}, 1));
}

TEST(NavMeshSurface, MeshGeometryIsPlacedByItsTransform) {
    auto mesh = std::make_shared<Mesh>();
    mesh->positions = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}};
    mesh->submeshes = {{0, 1, 2, 0, 2, 3}};
    auto& floor = SceneObject::Create("Mesh floor");
    // The vertices are centred on the origin, so the transform alone brings the floor to x = 95 to
    // 105 at height 3. The probe at the origin below checks that the untransformed vertices left
    // no floor there.
    floor.GetTransform().SetPosition({100, 3, 0});
    floor.AddComponent<NavWalkable>().mesh = mesh;
    navtest::Surface();
    auto nav = BuildLevel();
    ASSERT_TRUE(nav);
    Vec3 hit;
    ASSERT_TRUE(nav->SamplePosition({102, 3, 2}, 0.3f, hit));
    EXPECT_NEAR(hit.y, 3, 0.15f);
    EXPECT_FALSE(OnMesh(*nav, {0, 0, 0}, 1));
}

TEST(NavMeshSurface, NoGeometryIsALoggedErrorAndNoNavmesh) {
    // The capture has to exist before the tick, since the build logs its error during it.
    LogCapture log;
    navtest::Surface();
    EXPECT_FALSE(BuildLevel());
    EXPECT_EQ(log.Count(LogLevel::Error, "no walkable geometry"), 1);
}

TEST(NavMeshSurface, DisablingOrDestroyingTheSurfaceTakesItsNavmeshAway) {
    Floor(10, 10);
    auto& surface = navtest::Surface();
    ASSERT_TRUE(BuildLevel());
    // No tick runs between these calls and their checks, so taking the navmesh away and giving it
    // back must both work at once. Destruction is checked after a tick instead.
    surface.SetEnabled(false);
    EXPECT_FALSE(NavigationWorld::Get().Current());
    surface.SetEnabled(true);
    EXPECT_EQ(NavigationWorld::Get().Current(), surface.GetNavMesh());
    World::Get().Destroy(surface.Owner());
    World::Get().Tick(1.0 / 60);
    EXPECT_FALSE(NavigationWorld::Get().Current());
}
