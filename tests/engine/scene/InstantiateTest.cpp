// Instantiate: copies remap references inside the copy and keep those outside, share assets,
// run OnCreate/OnEnable before returning, and join the parent's scene or the active scene.
#include "TestTypes.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

using namespace engine;
using scenetest::Probe;
using ::testing::ElementsAre;

namespace {

using Instantiation = scenetest::SceneFixture;

// Probes are numbered in the order GetComponents lists them. An index past the end gives null, so
// a test can assert on the result before using it; index must not be negative.
Probe* ProbeOn(SceneObject& o, int index = 0) {
    std::vector<Probe*> all;
    o.GetComponents(all);
    return index < static_cast<int>(all.size()) ? all[index] : nullptr;
}

// The label becomes the prefix of the probe's journal lines, as in "leader.OnCreate". It is set
// only after AddComponent has returned, so a test that reads the journal clears it once its
// objects are built.
Probe& AddProbe(SceneObject& o, std::string label, int value = 0) {
    Probe& p = o.AddComponent<Probe>();
    p.label = std::move(label);
    p.value = value;
    return p;
}

// Plain pointers to objects that live in the world. The struct owns and frees nothing, so it is
// usable only while those objects exist.
struct Squad {
    SceneObject* target;
    SceneObject* root;
    SceneObject* member;
    Probe* leader;
    Probe* follower;
};

// Squad (leader) -> Member (follower), both pointing at each other and at an outside Target.
Squad MakeSquad() {
    Squad s;
    s.target = &SceneObject::Create("Target");
    s.root = &SceneObject::Create("Squad");
    s.member = &SceneObject::Create("Member");
    s.member->GetTransform().SetParent(&s.root->GetTransform(), false);
    // Set after parenting, so (0, 0, 2) is the offset from Squad whatever SetParent did to the
    // local values.
    s.member->GetTransform().SetLocalPosition({0, 0, 2});
    s.root->SetTag("Player");
    s.root->SetLayer(8);
    s.leader = &AddProbe(*s.root, "leader", 1);
    s.follower = &AddProbe(*s.member, "follower", 2);
    // The leader's fields cover one kind of reference each: component, interface, object,
    // transform and list. Only target lies outside the tree under root, so it is the one reference
    // a copy must leave alone.
    s.leader->other = s.follower;
    s.leader->hittable = s.follower;
    s.leader->object = s.target;
    s.leader->transform = &s.member->GetTransform();
    s.leader->others = {Ref<Probe>(s.follower)};
    s.follower->other = s.leader;
    s.follower->object = s.root;
    return s;
}

TEST_F(Instantiation, CopyRemapsReferencesInsideAndKeepsThoseOutside) {
    Squad s = MakeSquad();
    AddProbe(*s.target, "target");
    // The list now holds an inside reference at index 0 and an outside one at index 1, so
    // remapping has to be decided for each element and not for the list as a whole.
    s.leader->others.push_back(ProbeOn(*s.target));
    auto shared = std::make_shared<scenetest::LevelInfo>();
    auto& fields = s.root->AddComponent<scenetest::AllFields>();
    fields.level = shared;
    fields.levels = {shared};

    // Given a component, Instantiate copies its whole object with the children and returns the
    // matching component of the copy. The new root is therefore reached through Owner().
    Probe* copy = Instantiate(*s.leader);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, s.leader);
    SceneObject& root = copy->Owner();
    EXPECT_EQ(root.Name(), "Squad");
    EXPECT_EQ(root.Tag(), "Player");
    EXPECT_EQ(root.Layer(), 8);
    Transform* member = root.GetTransform().Find("Member");
    ASSERT_NE(member, nullptr);
    // The child must be a new object; moving the original Member under the new root would fail
    // here.
    EXPECT_NE(&member->Owner(), s.member);
    EXPECT_EQ(member->LocalPosition(), Vec3(0, 0, 2));
    Probe* follower = ProbeOn(member->Owner());
    ASSERT_NE(follower, nullptr);

    EXPECT_EQ(copy->label, "leader");
    EXPECT_EQ(copy->value, 1);
    EXPECT_EQ(copy->other.Get(), follower);
    // The cast turns the probe into its interface part, whose address may differ from the probe's
    // own.
    EXPECT_EQ(copy->hittable.Get(), static_cast<scenetest::IHittable*>(follower));
    EXPECT_EQ(copy->transform.Get(), member);
    EXPECT_EQ(copy->object.Get(), s.target); // outside the copied tree: kept
    ASSERT_EQ(copy->others.size(), 2u);
    EXPECT_EQ(copy->others[0].Get(), follower);
    EXPECT_EQ(copy->others[1].Get(), ProbeOn(*s.target));
    EXPECT_EQ(follower->other.Get(), copy);
    // The follower pointed up at the original root, so remapping has to work from child to parent
    // as well as downwards.
    EXPECT_EQ(follower->object.Get(), &root);
    // The original is untouched.
    EXPECT_EQ(s.leader->other.Get(), s.follower);
    // Assets are shared, also ones made at run time.
    auto* copiedFields = root.GetComponent<scenetest::AllFields>();
    ASSERT_NE(copiedFields, nullptr);
    // Comparing shared pointers compares addresses, so an equal but separate LevelInfo would not
    // pass.
    EXPECT_EQ(copiedFields->level, shared);
    EXPECT_EQ(copiedFields->levels, std::vector<std::shared_ptr<scenetest::LevelInfo>>{shared});
}

TEST_F(Instantiation, HooksRunBeforeItReturns) {
    Squad s = MakeSquad();
    SceneObject& off = SceneObject::Create("Off");
    off.GetTransform().SetParent(&s.root->GetTransform(), false);
    AddProbe(off, "sleeper");
    // Two ways of being off are set up: "sleeper" sits on an inactive object, while "disabled" is
    // a switched-off component on an active one. The hooks treat them differently.
    off.SetActive(false);
    Probe& disabled = AddProbe(*s.root, "disabled");
    disabled.SetEnabled(false);
    // Building the originals may already have written to the journal; from here on it holds only
    // what the copy causes.
    scenetest::Journal().clear();

    Probe* copy = Instantiate(*s.leader);
    ASSERT_NE(copy, nullptr);
    // The order is object by object, parent first, with OnCreate and OnEnable paired for each
    // component. "disabled" gets OnCreate but no OnEnable, and "sleeper" gets neither because its
    // object is inactive.
    EXPECT_THAT(scenetest::TakeJournal(), ElementsAre("leader.OnCreate", "leader.OnEnable", "disabled.OnCreate",
                                                      "follower.OnCreate", "follower.OnEnable"));
    // The leader's other is the follower, whose OnCreate comes last. The flag can only be true if
    // references are remapped before the first hook runs.
    EXPECT_TRUE(copy->otherSetAtCreate);
    EXPECT_FALSE(copy->Owner().GetTransform().Find("Off")->Owner().ActiveSelf());
    EXPECT_FALSE(ProbeOn(copy->Owner(), 1)->Enabled());
}

TEST_F(Instantiation, ReturnsTheMatchingComponentOfTheCopy) {
    SceneObject& o = SceneObject::Create("Twins");
    AddProbe(o, "first", 1);
    Probe& second = AddProbe(o, "second", 2);
    // The second of two probes is passed, so returning the first component of the right type would
    // give value 1 and index 0 and fail below.
    Probe* copy = Instantiate(second);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(&copy->Owner(), &o);
    EXPECT_EQ(copy->value, 2);
    EXPECT_EQ(copy, ProbeOn(copy->Owner(), 1));
    // A child's component: only the child's subtree is copied.
    SceneObject& child = SceneObject::Create("Child");
    child.GetTransform().SetParent(&o.GetTransform(), false);
    Probe& inner = AddProbe(child, "inner", 3);
    Probe* innerCopy = Instantiate(inner);
    ASSERT_NE(innerCopy, nullptr);
    // The copy is not placed beside the original under Twins; without a parent argument it becomes
    // a root.
    EXPECT_EQ(innerCopy->Owner().GetTransform().Parent(), nullptr);
    EXPECT_EQ(innerCopy->Owner().Name(), "Child");
}

TEST_F(Instantiation, CopyJoinsItsParentsSceneOrTheActiveScene) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("Level_A"));
    ASSERT_TRUE(SceneManager::LoadSceneNow("Level_B", LoadSceneMode::Additive));
    Scene* a = SceneManager::FindScene("Level_A");
    Scene* b = SceneManager::FindScene("Level_B");
    ASSERT_TRUE(a && b);
    ASSERT_EQ(World::Get().ActiveScene(), b);
    SceneObject& a1 = *World::Get().FindObject("A1");
    SceneObject& b1 = *World::Get().FindObject("B1");
    // Values other than zero, so that the local position checked on the copy cannot be a default.
    b1.GetTransform().SetLocalPosition({1, 2, 3});

    // The original and the active scene are both Level_B, so landing in Level_A can only come from
    // the parent.
    SceneObject* underA = Instantiate(b1, &a1.GetTransform());
    ASSERT_NE(underA, nullptr);
    EXPECT_EQ(underA->GetScene(), a);
    EXPECT_EQ(underA->GetTransform().Parent(), &a1.GetTransform());
    EXPECT_EQ(underA->GetTransform().LocalPosition(), Vec3(1, 2, 3)); // local values kept under the parent
    EXPECT_TRUE(underA->ActiveInHierarchy());

    // The reverse case: the original lives in Level_A, but without a parent the copy goes to the
    // active Level_B, at the end of its roots.
    SceneObject* free = Instantiate(a1);
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(free->GetScene(), b);
    EXPECT_EQ(b->Roots().back(), free);

    Quat turn = math::Euler({0, 90, 0});
    SceneObject* posed = Instantiate(b1, Vec3(10, 0, 0), turn, &a1.GetTransform());
    ASSERT_NE(posed, nullptr);
    // The requested pose is compared with Position and Rotation, not with the local values as for
    // underA. The tolerances allow for float rounding.
    EXPECT_NEAR(glm::distance(posed->GetTransform().Position(), Vec3(10, 0, 0)), 0, 1e-5);
    EXPECT_NEAR(math::Angle(posed->GetTransform().Rotation(), turn), 0, 1e-2);
    EXPECT_EQ(posed->GetScene(), a);
}

TEST_F(Instantiation, CopyingATemplateWorksTheSameWay) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("Level_A"));
    SceneObject* bullet = Templates::Load("templates/Bullet.json");
    ASSERT_NE(bullet, nullptr);
    Ref<Probe> original = ProbeOn(*bullet);
    scenetest::Journal().clear();

    Ref<Probe> copy = Instantiate(original, Vec3(0, 1, 0), Quat(1, 0, 0, 0));
    ASSERT_TRUE(copy);
    // The original is dormant, yet its copy must be live, in the active scene and through its
    // hooks.
    EXPECT_FALSE(copy->Owner().Dormant());
    EXPECT_EQ(copy->Owner().GetScene(), World::Get().ActiveScene());
    EXPECT_EQ(copy->Owner().Layer(), 8);
    // Exactly four lines: the two probes of the copy ran their hooks, and those of the template
    // ran none.
    EXPECT_THAT(scenetest::TakeJournal(),
                ElementsAre("bullet.OnCreate", "bullet.OnEnable", "trail.OnCreate", "trail.OnEnable"));
    Probe* trail = ProbeOn(copy->Owner().GetTransform().Find("Trail")->Owner());
    EXPECT_EQ(copy->other.Get(), trail);
    EXPECT_EQ(trail->object.Get(), &copy->Owner());
    // The template stays dormant and unchanged.
    EXPECT_TRUE(bullet->Dormant());
    EXPECT_EQ(original->other.Get(), ProbeOn(bullet->GetTransform().Find("Trail")->Owner()));

    Ref<SceneObject> asObject = Instantiate(Ref<SceneObject>(bullet));
    ASSERT_TRUE(asObject);
    EXPECT_NE(asObject.Get(), bullet);
    EXPECT_EQ(asObject->GetScene(), World::Get().ActiveScene());
}

TEST_F(Instantiation, EmptyOriginalIsALoggedError) {
    Ref<Probe> empty;
    // The error names the field, which tells the reader of the log which reference was left unset.
    empty.SetFieldName("bulletTemplate");
    EXPECT_FALSE(Instantiate(empty));
    EXPECT_TRUE(log.Contains("bulletTemplate"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

} // namespace
