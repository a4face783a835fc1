// Overlap queries: buffered and allocating forms, capacity, order, masks, triggers, shapes.
#include "Scene.h"

#include <array>

using namespace engine;
using test::Names;

// Far is created first and listed first although Near is closer to the centre: results follow
// creation order, not distance.
TEST(PhysicsQuery, SphereReportsCollidersInCreationOrderWhateverTheirPlace) {
    test::Sphere("Far", {2, 0, 0});
    test::Sphere("Near", {0.5f, 0, 0});
    test::Box("Box", {-1, 0, 0}, {1, 1, 1});
    test::Sphere("Outside", {10, 0, 0});
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 2)), (std::vector<std::string>{"Far", "Near", "Box"}));
}

// All five spheres lie within the query, at x from 0 to 0.4, so only the buffer size limits the
// first result.
TEST(PhysicsQuery, BufferedQueryFillsAtMostItsCapacityAndReturnsTheCount) {
    for (int i = 0; i < 5; ++i) test::Sphere("S" + std::to_string(i), {0.1f * i, 0, 0});
    std::array<Collider*, 3> buffer{};
    // The return value is the number written, 3, not the 5 that overlap. A caller cannot tell a
    // buffer that was exactly filled from one that was too small.
    ASSERT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 1, buffer), 3);
    EXPECT_EQ(Names({buffer.begin(), buffer.end()}), (std::vector<std::string>{"S0", "S1", "S2"}));

    // The same query fills a buffer of Ref handles. With room for 8 it writes slots 0 to 4, and
    // slot 5 stays empty.
    std::array<Ref<Collider>, 8> refs;
    ASSERT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 1, refs), 5);
    EXPECT_EQ(refs[4]->Owner().Name(), "S4");
    EXPECT_FALSE(refs[5]);
    // A span of no elements is valid input and gives 0.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 1, std::span<Collider*>{}), 0);
}

TEST(PhysicsQuery, LayerMaskSelectsLayersAndLayerChangesApplyAtTheNextQuery) {
    auto& enemy = test::Sphere("Enemy", {0, 0, 0}, 0.5f, 8);
    test::Sphere("Prop", {0.2f, 0, 0}, 0.5f, 0);
    LayerMask enemies{1u << 8};
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1, enemies)), (std::vector<std::string>{"Enemy"}));
    // No step runs between the layer change and the query, so the query itself has to pick up the
    // new layer.
    enemy.Owner().SetLayer(0);
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 1, enemies).empty());
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1).size(), 2u);
}

// The query argument has three states: left out, it follows the global setting, while Ignore and
// Collide override that setting for one call.
TEST(PhysicsQuery, TriggersAreReportedUnlessTheQueryOrTheSettingSaysOtherwise) {
    test::Sphere("Solid", {0, 0, 0});
    test::Sphere("Trigger", {0.2f, 0, 0}).SetTrigger(true);
    auto all = LayerMask::Everything();
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1).size(), 2u);
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1, all, QueryTriggers::Ignore)),
              (std::vector<std::string>{"Solid"}));
    // With the setting off, the default query drops to the solid sphere alone, and the explicit
    // Collide below still finds both.
    Physics::SetQueriesHitTriggers(false);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1).size(), 1u);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1, all, QueryTriggers::Collide).size(), 2u);
}

// The two spheres go absent in different ways, one by disabling the collider and one by
// deactivating its object. Both must vanish and return without a step in between.
TEST(PhysicsQuery, DisabledCollidersAndInactiveObjectsAreAbsentUntilBack) {
    auto& a = test::Sphere("A", {0, 0, 0});
    auto& b = test::Sphere("B", {0, 0, 0});
    a.SetEnabled(false);
    b.Owner().SetActive(false);
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 1).empty());
    a.SetEnabled(true);
    b.Owner().SetActive(true);
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1)), (std::vector<std::string>{"A", "B"}));
}

TEST(PhysicsQuery, CollidersFollowTheirTransformsAndScale) {
    auto& s = test::Sphere("S", {0, 0, 0}, 0.5f);
    // The sphere now spans x from 4.5 to 5.5, so the old place must be empty and the new one
    // occupied.
    s.GetTransform().SetPosition({5, 0, 0});
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 1).empty());
    EXPECT_EQ(Physics::OverlapSphere({5, 0, 0}, 0.1f).size(), 1u);
    // Doubled scale: radius 1, so a point 0.9 away from the centre touches it.
    s.GetTransform().SetLocalScale({2, 2, 2});
    // The centre distance is 0.9. At the original radius the reach would be 0.5 + 0.05 = 0.55, a
    // miss; at doubled scale it is 1.05, a hit.
    EXPECT_EQ(Physics::OverlapSphere({5.9f, 0, 0}, 0.05f).size(), 1u);
    // A child collider with a centre offset follows its parent.
    auto& parent = test::Object("Parent", {0, 0, 20});
    auto& child = test::Object("Child", {0, 0, 20});
    // The child is created where its parent stands, and the result below relies on parenting
    // keeping the world position: the local offset is zero, so moving the parent to z = 30 puts
    // the collider at (0, 3, 30).
    child.GetTransform().SetParent(&parent.GetTransform());
    child.AddComponent<BoxCollider>().SetCenter({0, 3, 0});
    parent.GetTransform().SetPosition({0, 0, 30});
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 3, 30}, 0.1f)), (std::vector<std::string>{"Child"}));
}

TEST(PhysicsQuery, CollidersFollowEveryMoveOfAnAncestorAndShareAnObject) {
    // Two colliders on one grandchild of an object without colliders; the root moves between queries.
    auto& root = test::Object("Root", {0, 0, 0});
    auto& mid = test::Object("Mid", {0, 0, 0});
    auto& leaf = test::Object("Leaf", {0, 0, 0});
    mid.GetTransform().SetParent(&root.GetTransform());
    leaf.GetTransform().SetParent(&mid.GetTransform());
    leaf.AddComponent<SphereCollider>().SetRadius(0.5f);
    auto& box = leaf.AddComponent<BoxCollider>();
    box.SetCenter({0, 5, 0});
    // The sphere sits at the leaf and the box 5 above it, so a count of 1 at each height tells the
    // two apart. Several moves are made because following only the first would not be enough.
    for (float x : {10.0f, 20.0f, 30.0f}) {
        root.GetTransform().SetPosition({x, 0, 0});
        EXPECT_EQ(Physics::OverlapSphere({x, 0, 0}, 0.1f).size(), 1u) << x;
        EXPECT_EQ(Physics::OverlapSphere({x, 5, 0}, 0.1f).size(), 1u) << x;
    }
    // One of them leaves while the object moves: the other still follows.
    box.SetEnabled(false);
    // The box misses this move while disabled. When enabled again it must appear at x = 40, not at
    // the x = 30 where it was last seen.
    root.GetTransform().SetPosition({40, 0, 0});
    EXPECT_EQ(Physics::OverlapSphere({40, 0, 0}, 0.1f).size(), 1u);
    EXPECT_TRUE(Physics::OverlapSphere({40, 5, 0}, 0.1f).empty());
    box.SetEnabled(true);
    EXPECT_EQ(Physics::OverlapSphere({40, 5, 0}, 0.1f).size(), 1u);
    // A shape change with nothing moving applies at the next query.
    box.SetCenter({0, 8, 0});
    EXPECT_EQ(Physics::OverlapSphere({40, 8, 0}, 0.1f).size(), 1u);
}

// Capsule, box and mesh shapes, each tested against a query that touches and one that misses.
struct ShapeCase {
    const char* name;
    Vec3 hitCentre;
    Vec3 missCentre;
};

TEST(PhysicsQuery, CapsuleQueryAgainstEachShape) {
    auto& capsule = test::Object("Capsule", {0, 0, 0}).AddComponent<CapsuleCollider>();
    capsule.SetAxis(0); // along X: cap centres at x = ±1, reaching x = ±1.5
    // The height includes both caps: 3 minus two radii of 0.5 leaves a straight part of length 2.
    capsule.SetHeight(3);
    auto& box = test::Box("Box", {0, 0, 10}, {2, 2, 2});
    box.GetTransform().SetEulerAngles({0, 45, 0});
    auto mesh = std::make_shared<Mesh>();
    mesh->positions = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    // Two triangles share the diagonal from corner 0 to corner 2 and form a flat 2 by 2 square at
    // y = 0, both wound so that their edges' cross product points to +Y.
    mesh->submeshes = {{0, 2, 1, 0, 3, 2}};
    test::Object("Ground", {0, 0, 20}).AddComponent<MeshCollider>().SetMesh(mesh);

    // The query reaches 0.2 above and below its centre and 0.1 sideways. Over the ground, a centre
    // at 0.15 dips 0.05 below the surface, while one at 0.3 stays 0.1 above it. Beside the box, z
    // = 8.4 leaves a gap of about 0.19 to the corner, more than the radius.
    const ShapeCase cases[] = {
        {"Capsule", {1.0f, 0.55f, 0}, {1.6f, 0.55f, 0}},
        {"Box", {0, 0, 10 - 1.35f}, {0, 0, 10 - 1.6f}}, // the rotated box's corner reaches z - 1.414
        {"Ground", {0.5f, 0.15f, 20}, {0.5f, 0.3f, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<Collider*, 4> buf{};
        // A short vertical capsule of radius 0.1 around the centre point.
        auto at = [&](Vec3 p) {
            return Physics::OverlapCapsuleNonAlloc(p - Vec3(0, 0.1f, 0), p + Vec3(0, 0.1f, 0), 0.1f, buf);
        };
        // This check is fatal because buf[0] is dereferenced next. The shapes stand 10 apart in z,
        // so exactly one can be touched.
        ASSERT_EQ(at(c.hitCentre), 1);
        EXPECT_EQ(buf[0]->Owner().Name(), c.name);
        EXPECT_EQ(at(c.missCentre), 0);
    }
}

TEST(PhysicsQuery, BulletStyleCapsuleAlongAPathFindsWhatLiesOnIt) {
    test::Sphere("OnPath", {0, 0, 5}, 0.5f);
    test::Sphere("Beside", {2, 0, 5}, 0.5f);
    // The whole path is one capsule volume, not a cast, so nothing is said about what is met
    // first. Beside is left out by a gap of 2 - 0.5 - 0.2 = 1.3.
    auto hits = Physics::OverlapCapsule({0, 0, 0}, {0, 0, 10}, 0.2f);
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"OnPath"}));
}

TEST(PhysicsQuery, RaycastAndSphereCastReportTheNearestHit) {
    test::Box("Wall", {0, 0, 10}, {4, 4, 1});
    test::Box("Behind", {0, 0, 20}, {4, 4, 1});
    RaycastHit hit;
    // The wall is 1 thick and centred at z = 10, so its near face is at 9.5, and the normal points
    // back towards the ray. The box behind it is also on the line and must not win.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->Owner().Name(), "Wall");
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
    // The last argument limits the length: 5 ends well before the face at 9.5.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 5));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 1, 0}, hit));

    // The distance is how far the sphere's centre travels, 9.5 - 0.5 = 9, not where it touches.
    // The tolerance is wider than for the ray.
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->Owner().Name(), "Wall");
    EXPECT_NEAR(hit.distance, 9.0f, 0.05f);
}

TEST(PhysicsQuery, MeshColliderWithoutTrianglesIsLoggedAndInert) {
    LogCapture log;
    // An assigned mesh without triangles and no mesh at all are separate cases, each with its own
    // message naming the object.
    test::Object("Empty", {0, 0, 0}).AddComponent<MeshCollider>().SetMesh(std::make_shared<Mesh>());
    test::Object("None", {0, 0, 0}).AddComponent<MeshCollider>();
    // Neither object adds anything to the query, and each warning is expected exactly once
    // afterwards.
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 1).empty());
    EXPECT_EQ(log.Count(LogLevel::Warning, "Mesh collider on 'Empty' has no triangles"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Mesh collider on 'None' has no mesh"), 1);
}
