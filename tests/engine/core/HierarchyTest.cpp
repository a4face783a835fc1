/*
 * Builds small trees of scene objects and checks component lookup, transforms, scene membership
 * and ordering. Most trees come from Child, which creates an object and then parents it, so
 * siblings stand in the order of creation until an index is changed.
 */
#include "engine/core/Core.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
struct Marker : Component {
    int id = 0;
};
struct Special : Marker {};

SceneObject& Child(SceneObject& parent, const char* name) {
    auto& c = SceneObject::Create(name);
    // False keeps the local values, so the child takes its place relative to the parent and does
    // not hold its world position.
    c.GetTransform().SetParent(&parent.GetTransform(), false);
    return c;
}
} // namespace

TEST(Hierarchy, LookupsUpAndDownFollowHierarchyOrderAndSkipInactive) {
    auto& root = SceneObject::Create("Root");
    auto& a = Child(root, "A");
    auto& a1 = Child(a, "A1");
    auto& b = Child(root, "B");
    a1.AddComponent<Marker>().id = 1;
    b.AddComponent<Marker>().id = 2;

    EXPECT_EQ(root.GetComponentInChildren<Marker>()->id, 1); // depth first: A1 before B
    EXPECT_EQ(a1.GetComponentInParent<Marker>()->id, 1);     // itself first
    EXPECT_EQ(a.GetComponentInParent<Marker>(), nullptr);

    // Only A is switched off, but A1 below it becomes inactive too, so the first marker found is
    // now B's.
    a.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Marker>()->id, 2);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(true)->id, 1);
    std::vector<Marker*> all;
    root.GetComponentsInChildren(all);
    EXPECT_EQ(all.size(), 1u);
    // The vector still holds one entry from the call before; a size of 2 and not 3 shows that each
    // call replaces the contents.
    root.GetComponentsInChildren(all, true);
    EXPECT_EQ(all.size(), 2u);
}

TEST(Hierarchy, LookupsFindDisabledComponentsAndDerivedTypes) {
    auto& o = SceneObject::Create("O");
    auto& s = o.AddComponent<Special>();
    // Being disabled affects a component's callbacks, not whether lookups find it.
    s.SetEnabled(false);
    EXPECT_EQ(o.GetComponent<Marker>(), &s);
    EXPECT_EQ(o.GetComponent<Special>(), &s);
    EXPECT_NE(o.GetComponent<Transform>(), nullptr);
}

TEST(Hierarchy, ParentingKeepsOrResetsTheWorldPosition) {
    auto& p = SceneObject::Create("P");
    p.GetTransform().SetPosition({10, 0, 0});
    p.GetTransform().SetLocalScale({2, 2, 2});
    auto& c = SceneObject::Create("C");
    c.GetTransform().SetPosition({1, 2, 3});

    c.GetTransform().SetParent(&p.GetTransform(), true);
    EXPECT_NEAR(glm::distance(c.GetTransform().Position(), Vec3(1, 2, 3)), 0, 1e-5);
    // The world x of 1 seen from a parent at 10 with scale 2: (1 - 10) / 2 = -4.5.
    EXPECT_NEAR(c.GetTransform().LocalPosition().x, -4.5f, 1e-5);

    // Detaching keeps the world position, so the local position is (1, 2, 3) again for the next
    // call.
    c.GetTransform().SetParent(nullptr);
    c.GetTransform().SetParent(&p.GetTransform(), false);
    // Local values kept: (1,2,3) * 2 + (10,0,0).
    EXPECT_NEAR(glm::distance(c.GetTransform().Position(), Vec3(12, 4, 6)), 0, 1e-4);
}

TEST(Hierarchy, ChildMovesIntoItsParentsSceneAndSurvivesWithIt) {
    Scene& level = World::Get().CreateScene("Level");
    // New objects go into the active scene, which is why Other starts out in Level.
    World::Get().SetActiveScene(&level);
    auto& keeper = SceneObject::Create("Keeper");
    World::Get().MarkSurvivor(keeper);
    auto& other = SceneObject::Create("Other");
    EXPECT_EQ(other.GetScene(), &level);
    other.GetTransform().SetParent(&keeper.GetTransform());
    EXPECT_EQ(other.GetScene(), &World::Get().SurvivorScene());
    // Other has left Level with its new parent, so unloading the scene must not destroy it.
    World::Get().UnloadScene(level);
    EXPECT_FALSE(other.IsDestroyedHandle());
}

TEST(Hierarchy, FindByPathAndSiblingOrder) {
    auto& root = SceneObject::Create("Root");
    auto& arm = Child(root, "Armature");
    auto& hips = Child(arm, "Hips");
    // The path starts below the object searched from, so Root itself is not part of it.
    EXPECT_EQ(root.GetTransform().Find("Armature/Hips"), &hips.GetTransform());
    EXPECT_EQ(root.GetTransform().Find("Armature/Nope"), nullptr);
    auto& second = Child(root, "Second");
    // Second was added after Armature; index 0 moves it in front.
    second.GetTransform().SetSiblingIndex(0);
    EXPECT_EQ(root.GetTransform().GetChild(0), &second.GetTransform());
}

TEST(Hierarchy, ParentingUnderOwnDescendantIsRefused) {
    auto& root = SceneObject::Create("Root");
    auto& c = Child(root, "C");
    LogCapture log;
    // This would close a loop in the tree. The call leaves the parent as it was and logs one
    // error.
    root.GetTransform().SetParent(&c.GetTransform());
    EXPECT_EQ(root.GetTransform().Parent(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}
