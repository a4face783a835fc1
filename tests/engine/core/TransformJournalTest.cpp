// The change journal lists watched transforms once per change of their world transform.
#include "engine/core/Core.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {
// Collects what the journal holds and empties it in doing so, so a second call with no change in
// between returns nothing.
std::vector<Transform*> Drain() {
    std::vector<Transform*> out;
    Transform::DrainChanged([&](Transform& t) { out.push_back(&t); });
    return out;
}

// Builds root > mid > leaf with loose beside mid, and watches the leaf alone, so a listing can
// only come from a change that reaches the leaf.
struct Chain {
    Transform& root = SceneObject::Create("Root").GetTransform();
    Transform& mid = SceneObject::Create("Mid").GetTransform();
    Transform& leaf = SceneObject::Create("Leaf").GetTransform();
    Transform& loose = SceneObject::Create("Loose").GetTransform(); // unwatched sibling of mid
    Chain() {
        mid.SetParent(&root);
        leaf.SetParent(&mid);
        loose.SetParent(&root);
        leaf.Watch();
        // Watching lists the leaf at once; draining here lets each test begin with an empty
        // journal.
        Drain();
    }
};
} // namespace

TEST(TransformJournal, WatchingListsAtOnceAndOnlyWatchedTransformsAreListed) {
    auto& a = SceneObject::Create("A").GetTransform();
    auto& b = SceneObject::Create("B").GetTransform();
    a.Watch();
    EXPECT_EQ(Drain(), std::vector<Transform*>{&a});
    b.SetPosition({1, 2, 3});
    EXPECT_TRUE(Drain().empty());
    a.SetPosition({1, 0, 0});
    b.SetPosition({2, 0, 0});
    // The second change to a must not add a second entry, and the move of b leaves no trace
    // because nobody watches it.
    a.SetLocalScale({2, 2, 2});
    EXPECT_EQ(Drain(), std::vector<Transform*>{&a});
    EXPECT_TRUE(Drain().empty());
}

TEST(TransformJournal, ParentMovesListWatchedDescendantOnceWithFreshWorldValues) {
    Chain c;
    c.root.SetPosition({1, 0, 0});
    c.root.SetPosition({2, 0, 0});
    c.mid.SetLocalPosition({0, 1, 0});
    std::vector<Transform*> got;
    Vec3 seen{0};
    // Three changes above the leaf give one entry. Reading the position inside the callback must
    // already give the final state: x 2 from the last root move plus y 1 from mid, not a value
    // from the time of listing.
    Transform::DrainChanged([&](Transform& t) {
        got.push_back(&t);
        seen = t.Position();
    });
    EXPECT_EQ(got, std::vector<Transform*>{&c.leaf});
    EXPECT_EQ(seen, Vec3(2, 1, 0));
}

TEST(TransformJournal, ListedAgainWhenParentMovesAfterADrainEvenIfNothingReadsIt) {
    // Moves of an ancestor that nobody reads between drains still reach the watched leaf.
    Chain c;
    for (int round = 0; round < 3; ++round) {
        c.root.SetPosition({static_cast<float>(round), 0, 0});
        EXPECT_EQ(Drain(), std::vector<Transform*>{&c.leaf}) << round;
    }
    c.loose.SetPosition({5, 0, 0}); // a sibling branch does not move the leaf
    EXPECT_TRUE(Drain().empty());
}

TEST(TransformJournal, ReparentingAWatchedSubtreeListsIt) {
    Chain c;
    auto& other = SceneObject::Create("Other").GetTransform();
    // The leaf itself is not touched; it is listed because an ancestor was moved to another
    // parent.
    c.mid.SetParent(&other);
    EXPECT_EQ(Drain(), std::vector<Transform*>{&c.leaf});
    // From now on the leaf must follow its new ancestor, so moving that one alone lists it again.
    other.SetPosition({0, 0, 3});
    EXPECT_EQ(Drain(), std::vector<Transform*>{&c.leaf});
}

TEST(TransformJournal, WatchesAreCountedAndUnwatchedOrDestroyedTransformsDropOut) {
    Chain c;
    c.leaf.Watch(); // second watcher
    // The chain's own watch plus this test's makes two, so after one Unwatch the leaf is still
    // watched and the root move lists it.
    c.leaf.Unwatch();
    c.root.SetPosition({1, 0, 0});
    c.leaf.Unwatch(); // last watcher leaves while listed
    EXPECT_TRUE(Drain().empty());
    c.root.SetPosition({2, 0, 0});
    EXPECT_TRUE(Drain().empty());

    auto& keep = SceneObject::Create("Keep").GetTransform();
    keep.Watch();
    // Watching again gives the leaf a pending entry, which must disappear with the object;
    // otherwise the drain would hand out a dangling reference.
    c.leaf.Watch();
    c.root.SetPosition({3, 0, 0}); // leaf listed, then destroyed with its parents
    World::Get().Destroy(c.root.Owner());
    // Gives the destruction a frame to complete before the journal is drained.
    World::Get().Tick(0.02);
    keep.SetPosition({1, 1, 1});
    // A transform that is still alive must be listed as usual after the destroyed one has been
    // dropped.
    EXPECT_EQ(Drain(), std::vector<Transform*>{&keep});
}
