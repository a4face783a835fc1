// Scene and template files: object properties, references by id, path and component index,
// references to templates (dormant, no hooks, shared), template instances with overrides, and bad
// data that fails with one error and leaves the world as it was.
#include "TestTypes.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

using namespace engine;
using scenetest::Probe;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

using SceneFiles = scenetest::SceneFixture;

// The index counts the object's probes in the order GetComponents lists them, such as 0 and 1 for
// the two on Twins. Past the end the result is null, so callers that use it directly rely on the
// fixture file having that probe.
Probe* ProbeOn(SceneObject& o, int index = 0) {
    std::vector<Probe*> all;
    o.GetComponents(all);
    return index < static_cast<int>(all.size()) ? all[index] : nullptr;
}

// Throws when the object is absent, because a function that returns a reference has no null to
// give and cannot use ASSERT macros, which need a void return. GoogleTest reports the exception as
// a failure of the running test.
SceneObject& Root(const char* name) {
    SceneObject* o = World::Get().FindObject(name);
    if (!o) throw std::runtime_error(std::string("no object ") + name);
    return *o;
}

TEST_F(SceneFiles, ObjectPropertiesAndReferencesById) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("References"));
    SceneObject& hub = Root("Hub");
    EXPECT_EQ(hub.Tag(), "Player");
    EXPECT_EQ(hub.Layer(), 8);
    EXPECT_EQ(hub.GetTransform().LocalPosition(), Vec3(1, 2, 3));
    // Angles are compared with a tolerance, since they may not come back from the stored rotation
    // bit for bit.
    EXPECT_NEAR(hub.GetTransform().LocalEulerAngles().y, 90, 1e-3);
    EXPECT_EQ(hub.GetTransform().LocalScale(), Vec3(2));
    SceneObject& branch = hub.GetTransform().Find("Branch")->Owner();
    EXPECT_EQ(branch.Layer(), 9);
    EXPECT_FALSE(branch.ActiveSelf());
    SceneObject& loner = Root("Loner");
    EXPECT_NEAR(loner.GetTransform().LocalEulerAngles().z, 90, 1e-3);
    SceneObject& twins = Root("Twins");
    ASSERT_NE(ProbeOn(twins, 1), nullptr);
    EXPECT_FALSE(ProbeOn(twins, 1)->Enabled());

    Probe& p = *ProbeOn(hub);
    EXPECT_EQ(p.object.Get(), &loner);
    EXPECT_EQ(p.other.Get(), ProbeOn(hub.GetTransform().Find("Branch/Leaf")->Owner()));
    // The reference must pick the second probe on Twins, not the first that fits the interface.
    // The call through it on the next line shows that the interface pointer is usable too.
    EXPECT_EQ(p.hittable.Get(), static_cast<scenetest::IHittable*>(ProbeOn(twins, 1)));
    EXPECT_EQ(p.hittable->Hits(), 2);
    EXPECT_EQ(p.transform.Get(), &branch.GetTransform());
    ASSERT_EQ(p.others.size(), 3u);
    EXPECT_EQ(p.others[0].Get(), ProbeOn(twins, 0));
    EXPECT_EQ(p.others[1].Get(), ProbeOn(twins, 1));
    // An empty reference keeps its place in the list, so the size is 3 and the later indices do
    // not shift.
    EXPECT_FALSE(p.others[2]);
    EXPECT_TRUE(p.otherSetAtCreate) << "references are set before any OnCreate";

    // LoadSceneNow has already run the creation hooks when it returns, so the journal can be read
    // without running a frame.
    auto journal = scenetest::TakeJournal();
    EXPECT_THAT(journal, Contains("hub.OnCreate"));
    EXPECT_THAT(journal, Not(Contains("leaf.OnCreate")));   // under an inactive object
    EXPECT_THAT(journal, Not(Contains("second.OnEnable"))); // disabled in the file
}

TEST_F(SceneFiles, TemplateReferencesAreDormantSharedAndRunNoHooks) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("References"));
    Probe& hub = *ProbeOn(Root("Hub"));
    SceneObject* trail = hub.templateRef.Get();
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->Name(), "Trail");
    EXPECT_TRUE(trail->Dormant());
    // A template belongs to no scene, so replacing scenes does not take it away.
    EXPECT_EQ(trail->GetScene(), nullptr);
    // The scene refers to Trail, a child inside the template. Climbing to its root must lead to
    // the very object that Templates::Load returns, which shows that the whole template was loaded
    // once and not the child alone.
    SceneObject& bullet = trail->GetTransform().Root().Owner();
    EXPECT_EQ(&bullet, Templates::Load("templates/Bullet.json"));
    // Readable and callable: its fields and references are set.
    EXPECT_EQ(ProbeOn(*trail)->label, "trail");
    EXPECT_EQ(ProbeOn(*trail)->object.Get(), &bullet);
    EXPECT_EQ(ProbeOn(bullet)->other.Get(), ProbeOn(*trail));
    // An ordinary method still works on a dormant probe; only hooks and activity are held back.
    EXPECT_EQ(ProbeOn(bullet)->Hits(), 5);
    EXPECT_FALSE(ProbeOn(bullet)->IsActiveAndEnabled());
    // Hooks of the scene's own objects are expected in the journal, so only lines of the two
    // template probes are ruled out.
    for (const auto& line : scenetest::TakeJournal()) {
        EXPECT_THAT(line, Not(HasSubstr("bullet.")));
        EXPECT_THAT(line, Not(HasSubstr("trail.")));
    }
    // Loaded once per process: the next scene naming it gets the same object.
    ASSERT_TRUE(SceneManager::LoadSceneNow("References"));
    // Hub is looked up again because the second load replaced the first scene, and the earlier hub
    // reference went with it. The trail pointer stays good since the template was kept.
    EXPECT_EQ(ProbeOn(Root("Hub"))->templateRef.Get(), trail);
}

TEST_F(SceneFiles, TemplateInstancesApplyOverridesAndKeepReferencesInsideTheCopy) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("Instances"));
    SceneObject& grunt = Root("Grunt");
    SceneObject& spotter = Root("Spotter");
    SceneObject& plain = Root("Enemy");
    EXPECT_FALSE(grunt.Dormant());
    EXPECT_EQ(grunt.GetTransform().LocalPosition(), Vec3(5, 0, 0));
    EXPECT_EQ(grunt.Layer(), 9); // from the template

    Probe& enemy = *ProbeOn(grunt);
    EXPECT_EQ(enemy.label, "enemy"); // not overridden: the template's value
    // The template holds 10, as the plain instance below shows, so 99 can only come from this
    // instance's override.
    EXPECT_EQ(enemy.value, 99);
    EXPECT_EQ(enemy.object.Get(), &spotter); // an override naming an object of the scene
    SceneObject& body = grunt.GetTransform().Find("Body")->Owner();
    EXPECT_EQ(ProbeOn(body, 0)->label, "body");
    // The template's second probe on Body is labelled "armour", so the override reached index 1
    // and left index 0 alone.
    EXPECT_EQ(ProbeOn(body, 1)->label, "plate");
    EXPECT_FALSE(grunt.GetTransform().Find("Head")->Owner().ActiveSelf());
    ASSERT_NE(grunt.GetTransform().Find("Hat"), nullptr);
    EXPECT_EQ(ProbeOn(grunt.GetTransform().Find("Hat")->Owner())->label, "hat");

    // The nested gun template: a copy inside this instance.
    Transform* gun = grunt.GetTransform().Find("Body/Gun");
    ASSERT_NE(gun, nullptr);
    EXPECT_FALSE(gun->Owner().Dormant());
    EXPECT_EQ(gun->LocalPosition(), Vec3(0.2f, 1, 0));
    // A field that refers to a template is different from a nested instance: it keeps pointing at
    // the shared, dormant Bullet even inside a live copy.
    EXPECT_EQ(ProbeOn(gun->Owner())->templateRef.Get(), Templates::Load("templates/Bullet.json"));
    // The template's own references point into this copy, not into the template.
    EXPECT_EQ(enemy.other.Get(), ProbeOn(gun->Owner()));
    EXPECT_EQ(enemy.transform.Get(), grunt.GetTransform().Find("Head"));
    // References into an instance by id and path.
    EXPECT_EQ(ProbeOn(spotter)->other.Get(), ProbeOn(gun->Owner()));
    EXPECT_EQ(ProbeOn(spotter)->transform.Get(), grunt.GetTransform().Find("Head"));

    // A second instance is its own copy; the template itself is untouched.
    EXPECT_NE(&plain, &grunt);
    EXPECT_EQ(ProbeOn(plain)->value, 10);
    // Compared with the gun under plain itself, so a reference that led to Grunt's gun would fail.
    EXPECT_EQ(ProbeOn(plain)->other.Get(), ProbeOn(plain.GetTransform().Find("Body/Gun")->Owner()));
    SceneObject* tpl = Templates::Load("templates/Enemy.json");
    ASSERT_NE(tpl, nullptr);
    EXPECT_TRUE(tpl->Dormant());
    // Value 10 and label "armour" are still there, so the overrides were applied to the copy and
    // never written back into the shared template.
    EXPECT_EQ(ProbeOn(*tpl)->value, 10);
    EXPECT_EQ(ProbeOn(tpl->GetTransform().Find("Body")->Owner(), 1)->label, "armour");
}

TEST_F(SceneFiles, BadSceneFailsWithOneErrorAndLeavesTheWorldAsItWas) {
    struct Case {
        const char* scene;
        const char* message;
    };
    // The cases fail at different stages. BadTemplate reports the template's file and not the
    // scene's, since that is where the bad value is. Missing is a listed scene whose file does not
    // exist, while NotListed is refused by name before any file matters.
    const Case cases[] = {
        {"BadField",
         "scenes/BadField.json: object 'Culprit' (id 3), component 'Test.Probe', field 'value': expected an integer, "
         "got \"lots\""},
        {"BadReference",
         "scenes/BadReference.json: object 'Seeker' (id 1), component 'Test.Probe', field 'others[1]': no object with "
         "id 42"},
        {"BadTemplate",
         "templates/BadField.json: object 'Broken', component 'Test.Probe', field 'value': expected an integer"},
        {"Missing", "scenes/DoesNotExist.json: file not found"},
        {"NotListed", "Scene 'NotListed' is not in the scene list"},
    };
    // A scene is loaded first so that there is something to lose: each bad load below would have
    // replaced it.
    ASSERT_TRUE(SceneManager::LoadSceneNow("Level_A"));
    Scene* active = World::Get().ActiveScene();
    const int objects = scenetest::LiveObjectCount();
    const size_t components = World::Get().LiveComponents().size();
    for (const auto& c : cases) {
        scenetest::Journal().clear();
        log.Clear();
        EXPECT_FALSE(SceneManager::LoadSceneNow(c.scene));
        // One mistake gives one error; callers further up must not log the same failure again.
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << c.scene;
        EXPECT_TRUE(log.Contains(c.message))
            << c.scene << " logged: " << (log.Entries().empty() ? "" : log.Entries()[0].text);
        // Hooks may run only after the whole file has been read and its references resolved, so a
        // failure at any point leaves the journal empty.
        EXPECT_TRUE(scenetest::Journal().empty()) << c.scene << ": no hook may run";
        EXPECT_EQ(World::Get().ActiveScene(), active);
        EXPECT_EQ(SceneManager::SceneCount(), 1);
        // No frame runs between the load and this count, so anything built before the error was
        // found must already be gone when LoadSceneNow returns.
        EXPECT_EQ(scenetest::LiveObjectCount(), objects);
        EXPECT_EQ(World::Get().LiveComponents().size(), components);
    }
}

TEST_F(SceneFiles, StructuralErrorsNameTheObject) {
    struct Case {
        const char* json;
        const char* message;
    };
    // The texts are valid JSON with wrong content, handed straight to Build; "inline.json" is only
    // the name shown in messages. The expected texts are parts of the error, so many leave out the
    // file name. In the last cases the numbers are just past 2^32: cut to 32 bits, 4294967297
    // would become 1, 4294967299 would become 3 and 4294967296 would become 0, all of them
    // acceptable values.
    const Case cases[] = {
        {R"({"objects": [{"id": 1, "name": "X", "components": [{"type": "No.Such.Type"}]}]})",
         "inline.json: object 'X' (id 1), unknown component type 'No.Such.Type'"},
        {R"({"objects": [{"id": 1, "name": "A"}, {"id": 1, "name": "B"}]})", "object 'B' (id 1), id 1 is used twice"},
        {R"({"objects": [{"name": "L", "layer": "Nowhere"}]})", "object 'L', unknown layer \"Nowhere\""},
        {R"({"objects": [{"name": "L", "layer": 32}]})", "object 'L', layer 32 is out of range"},
        {R"({"objects": [{"name": "P", "position": [1, 2]}]})",
         "object 'P', field 'position': expected a list of 3 numbers"},
        {R"({"objects": [{"name": "P", "rotation": [1e39, 0, 0]}]})",
         "object 'P', field 'rotation': 1e+39 does not fit a float"},
        {R"({"objects": [{"name": "O", "overrides": []}]})",
         "object 'O', \"overrides\" are only for template instances"},
        {R"({"objects": [{"template": "templates/Loop.json"}]})", "template 'templates/Loop.json' contains itself"},
        {R"({"objects": [{"template": "templates/Nope.json"}]})", "templates/Nope.json: file not found"},
        {R"({"objects": [{"id": 1, "template": "templates/Bullet.json", "overrides": [{"path": "Wing", "active": false}]}]})",
         "object 'Bullet' (id 1), override: the template has no object at path 'Wing'"},
        {R"({"objects": [{"id": 1, "template": "templates/Bullet.json", "overrides": [{"component": "Test.AllFields", "fields": {}}]}]})",
         "override: 'Bullet' has no component 'Test.AllFields'"},
        {R"({"objects": [{"id": 1, "name": "R", "components": [{"type": "Test.Probe", "fields": {"other": {"ref": 1, "component": 1}}}]}]})",
         "object 'R' (id 1), component 'Test.Probe', field 'other': object 'R' has no scenetest::Probe number 1"},
        {R"({"objects": [{"id": 1, "name": "R", "components": [{"type": "Test.Probe", "fields": {"other": {"ref": 1, "path": "Down"}}}]}]})",
         "field 'other': object 'R' (id 1) has no object at path 'Down'"},
        {R"({"objects": [{"name": "R", "components": [{"type": "Test.Probe", "fields": {"other": 3}}]}]})",
         "field 'other': expected a reference"},
        {R"({"things": []})", "inline.json: a scene file is {\"objects\": [...]}"},
        // Integers too large for an int are errors; they used to wrap into a valid id, layer or index.
        {R"({"objects": [{"id": 1, "name": "A"}, {"id": 4294967297, "name": "B"}]})",
         "object 'B', \"id\" must be a 32-bit integer, got 4294967297"},
        {R"({"objects": [{"name": "L", "layer": 4294967299}]})", "object 'L', layer 4294967299 is out of range"},
        {R"({"objects": [{"id": 1, "name": "R", "components": [{"type": "Test.Probe", "fields": {"other": {"ref": 4294967297}}}]}]})",
         "field 'other': \"ref\" must be an object id"},
        {R"({"objects": [{"id": 1, "name": "R", "components": [{"type": "Test.Probe", "fields": {"other": {"ref": 1, "component": 4294967296}}}]}]})",
         "field 'other': \"component\" must be an index from 0"},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so that neither roots nor an error left from an earlier case can
        // satisfy the checks.
        std::vector<SceneObject*> roots;
        std::string error;
        EXPECT_FALSE(SceneFile::Build(nlohmann::json::parse(c.json), "inline.json", roots, error)) << c.json;
        EXPECT_THAT(error, HasSubstr(c.message)) << c.json;
        // On failure the caller gets no roots and so has nothing to destroy.
        EXPECT_TRUE(roots.empty());
    }
    EXPECT_TRUE(scenetest::Journal().empty());
}

// Building recurses with the nesting: a file nested far deeper than any scene overflowed the stack.
TEST_F(SceneFiles, FilesNestedTooDeeplyAreAnErrorNotAStackOverflow) {
    // Depth 2 gives {"children": [{"children": [{}]}]}: the opening part twice, one empty object,
    // then the closing part twice. The result is a chain of depth + 1 objects.
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += R"({"children": [)";
        text += "{}";
        for (int i = 0; i < depth; ++i) text += "]}";
        return text;
    };
    std::vector<SceneObject*> roots;
    std::string error;
    // 20000 levels are far above the limit of 512, so the depth has to be checked on the way down,
    // before the recursion gets that far.
    EXPECT_FALSE(
        SceneFile::Build(nlohmann::json::parse(R"({"objects": [)" + nested(20000) + "]}"), "deep.json", roots, error));
    EXPECT_THAT(error, HasSubstr("deep.json: nested more than 512 levels deep"));
    EXPECT_TRUE(roots.empty());
    // Deep but reasonable nesting still builds.
    error.clear();
    // The objects in the chain have no names, which is allowed.
    EXPECT_TRUE(
        SceneFile::Build(nlohmann::json::parse(R"({"objects": [)" + nested(100) + "]}"), "ok.json", roots, error))
        << error;
    // Only the outermost object is a root; the other hundred hang below it as children.
    EXPECT_EQ(roots.size(), 1u);
}

TEST_F(SceneFiles, UnknownKeysAndFieldsAreWarnings) {
    std::vector<SceneObject*> roots;
    std::string error;
    // Both misspellings are deliberate: "posit1on" is a key of the object and "lable" a field of
    // its component. Each is reported in its own form, and Build still succeeds.
    ASSERT_TRUE(SceneFile::Build(nlohmann::json::parse(R"({"objects": [{"name": "T", "posit1on": [1, 2, 3],
        "components": [{"type": "Test.Probe", "fields": {"lable": "x"}}]}]})"),
                                 "inline.json", roots, error))
        << error;
    EXPECT_TRUE(log.Contains("inline.json: object 'T': unknown key \"posit1on\"; ignored"));
    EXPECT_TRUE(log.Contains("inline.json: object 'T', component 'Test.Probe': no field 'lable'; ignored"));
    ASSERT_EQ(roots.size(), 1u);
    // Build only constructs. The objects stay dormant and no hook runs until a later step
    // activates them, which is what lets a failed load be dropped without a trace.
    EXPECT_TRUE(roots[0]->Dormant()); // built, not activated
    EXPECT_TRUE(scenetest::Journal().empty());
}

} // namespace
