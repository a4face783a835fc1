// Scene data: the physics components are registered by name with their fields; settings from JSON.
#include "Scene.h"

#include "engine/scene/Content.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace engine;

namespace {
// Collects the names a component's field list visits.
struct NameVisitor : FieldVisitor {
    // Names are kept in the order visited, duplicates included, so comparing this vector with an
    // expected one checks order and count as well as spelling.
    std::vector<std::string> names;
    // Every override ends here. The characters are copied into a std::string, so the names do not
    // depend on the component staying alive.
    void Note(const char* n) { names.emplace_back(n); }
    void Bool(const char* n, bool&) override { Note(n); }
    void Int(const char* n, int&) override { Note(n); }
    void Int64(const char* n, int64_t&) override { Note(n); }
    void Float(const char* n, float&) override { Note(n); }
    void Double(const char* n, double&) override { Note(n); }
    void String(const char* n, std::string&) override { Note(n); }
    void Floats(const char* n, float*, int) override { Note(n); }
    void Rotation(const char* n, Quat&) override { Note(n); }
    void Enum(const char* n, int&, const char* const*, int) override { Note(n); }
    void Mask(const char* n, uint32_t&) override { Note(n); }
    void Reference(const char* n, RefBase&, const RefBinding&) override { Note(n); }
    void Asset(const char* n, AssetSlot&) override { Note(n); }
    void List(const char* n, ListAccess&) override { Note(n); }
    // The callback that would walk the nested fields is not called, so a nested struct adds one
    // name, its own. Lists are treated the same way: their elements are not visited.
    void Struct(const char* n, void*, void (*)(void*, FieldVisitor&)) override { Note(n); }
};
} // namespace

// Each row is checked by creating the component from its name alone and letting it report its own
// fields. Renaming, adding or reordering a field therefore fails here until the row is changed
// too.
TEST(PhysicsData, ComponentsAreMadeByNameWithTheirFields) {
    struct Case {
        const char* type;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {"SphereCollider", {"isTrigger", "center", "radius"}},
        {"CapsuleCollider", {"isTrigger", "center", "radius", "height", "axis"}},
        {"BoxCollider", {"isTrigger", "center", "size"}},
        {"MeshCollider", {"isTrigger", "mesh"}},
        {"CharacterController",
         {"center", "radius", "height", "slopeLimit", "stepOffset", "skinWidth", "minMoveDistance"}},
        {"Rigidbody", {"mass", "drag", "angularDrag", "useGravity", "isKinematic"}},
        {"HingeJoint", {"connectedBody", "anchor", "axis", "enableCollision", "useLimits", "minAngle", "maxAngle"}},
        {"ConeTwistJoint",
         {"connectedBody", "anchor", "axis", "enableCollision", "swingAxis", "swing1Limit", "swing2Limit",
          "twistLimit"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // A fatal check follows because the component is dereferenced right after it: one unknown
        // name ends the whole test, while a wrong field list only fails its own row.
        auto component = TypeRegistry::Create(c.type);
        ASSERT_NE(component, nullptr);
        NameVisitor v;
        component->Fields(v);
        EXPECT_EQ(v.names, c.fields);
    }
    // The controller's row has no isTrigger, unlike the other colliders, yet it must still be a
    // Collider. The temporary owner lives until the end of the statement, long enough for the null
    // comparison.
    EXPECT_NE(dynamic_cast<Collider*>(TypeRegistry::Create("CharacterController").get()), nullptr);
}

TEST(PhysicsData, SettingsFromJsonWithBadEntriesLoggedAndSkipped) {
    // The names are set before parsing because the JSON below refers to layers 8 and 12 by name.
    Layers::SetLayerName(8, "Enemy");
    Layers::SetLayerName(12, "Ragdoll");
    LogCapture log;
    // Three kinds of pair are mixed: two known names, two plain numbers naming the same layer
    // twice, and one unknown name. Only the last is rejected, and the pairs before it still apply.
    auto s = PhysicsSettings::FromJson(nlohmann::json::parse(R"({
        "gravity": [0, -20, 0],
        "queriesHitTriggers": false,
        "ignoreLayerCollisions": [["Enemy", "Ragdoll"], [3, 3], ["Nowhere", 1]]
    })"));
    EXPECT_EQ(s.gravity, Vec3(0, -20, 0));
    EXPECT_FALSE(s.queriesHitTriggers);
    EXPECT_FALSE(s.LayersCollide(8, 12));
    // One entry in the file switches the pair off in both directions. Layer 8 against itself stays
    // on, since only the listed pair changes.
    EXPECT_FALSE(s.LayersCollide(12, 8));
    EXPECT_FALSE(s.LayersCollide(3, 3));
    EXPECT_TRUE(s.LayersCollide(8, 8));
    EXPECT_EQ(log.Count(LogLevel::Error, "bad layer pair"), 1);

    // A value of the wrong type leaves gravity at its default instead of zero. The same log
    // capture is still running, but the two messages differ, so the counts do not mix.
    auto defaults = PhysicsSettings::FromJson(nlohmann::json::parse(R"({"gravity": "down"})"));
    EXPECT_EQ(defaults.gravity, Vec3(0, -9.81f, 0));
    EXPECT_EQ(log.Count(LogLevel::Error, "physics.gravity: expected a list of 3 numbers"), 1);
}

TEST(PhysicsData, DormantTemplatesStayOutOfThePhysicsWorldUntilActivated) {
    auto& tmpl = SceneObject::CreateDormant("Template");
    tmpl.AddComponent<SphereCollider>();
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 1).empty());
    World::Get().Activate(tmpl);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1).size(), 1u);
}

TEST(PhysicsData, ProjectSettingsPhysicsSectionAppliesOnFirstUse) {
    // mkdtemp replaces the X characters in place, so it needs a writable string, and the path is
    // built from it only afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "posse-physics-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    std::filesystem::path dir = pattern;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the content root is pointed at it.
    std::ofstream(dir / "project.json") << R"({"layers": {"8": "Enemy", "12": "Ragdoll"},
        "physics": {"gravity": [0, -3, 0], "queriesHitTriggers": false,
                    "ignoreLayerCollisions": [["Enemy", "Ragdoll"]]}})";
    Content::SetRoot(dir);
    EXPECT_EQ(Physics::Gravity(), Vec3(0, -3, 0));
    EXPECT_FALSE(Physics::QueriesHitTriggers());
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(12, 8));
    auto& s = test::Sphere("Falling", {0, 10, 0});
    s.Owner().AddComponent<Rigidbody>();
    // Fifty steps of 0.02 s make one second, so a gravity of -3 gives a speed of -3. The fall is
    // about 1.5 from a height of 10, with nothing below to stop it.
    test::Steps(50);
    EXPECT_NEAR(s.GetComponent<Rigidbody>()->Velocity().y, -3, 0.01f);
    std::filesystem::remove_all(dir);
}
