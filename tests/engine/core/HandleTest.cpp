/*
 * Follows Ref handles from a live target to a destroyed one. Destroy only marks the target, and
 * the following Tick frees it; from then on a handle tests false, and dereferencing it throws
 * MissingReference, which names the field if one was set.
 */
#include "engine/core/Core.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
struct IDamage {
    virtual ~IDamage() = default;
    virtual void Hit() = 0;
};
struct Target : Component, IDamage {
    int hits = 0;
    void Hit() override { ++hits; }
};
} // namespace

TEST(Handles, ReadEmptyOnceTargetIsDestroyedAndThrowOnDereference) {
    auto& o = SceneObject::Create("T");
    auto& t = o.AddComponent<Target>();
    Ref<Target> r(&t);
    // A handle can also be held through an interface that knows nothing of Component, and must
    // still notice when the component dies.
    Ref<IDamage> i(static_cast<IDamage*>(&t));
    ASSERT_TRUE(r);
    ASSERT_TRUE(i);
    i->Hit();
    EXPECT_EQ(t.hits, 1);
    World::Get().Destroy(o);
    EXPECT_TRUE(r); // deferred: still alive in this frame
    World::Get().Tick(0);
    EXPECT_FALSE(r);
    EXPECT_FALSE(i);
    EXPECT_EQ(r.Get(), nullptr);
    EXPECT_THROW(r->hits++, MissingReference);
    EXPECT_THROW(i->Hit(), MissingReference);
}

TEST(Handles, ASlotReusedByANewObjectDoesNotRevive) {
    auto* first = &SceneObject::Create("A");
    Ref<SceneObject> old(first);
    World::Get().Destroy(*first);
    World::Get().Tick(0);
    auto& second = SceneObject::Create("B");
    EXPECT_FALSE(old);
    // Even if B took over A's place, the old handle must not lead to it.
    EXPECT_NE(old.Get(), &second);
}

TEST(Handles, InstanceIdsAreUnique) {
    auto& a = SceneObject::Create("A");
    auto& b = SceneObject::Create("B");
    auto& c = a.AddComponent<Target>();
    EXPECT_NE(a.GetInstanceID(), b.GetInstanceID());
    EXPECT_NE(a.GetInstanceID(), c.GetInstanceID());
    EXPECT_NE(a.GetTransform().GetInstanceID(), c.GetInstanceID());
}

TEST(Handles, MissingReferenceNamesTheField) {
    // Never assigned, so it fails like a handle whose target was destroyed.
    Ref<Target> r;
    r.SetFieldName("enemy");
    try {
        r->Hit();
        FAIL();
    } catch (const MissingReference& e) {
        EXPECT_NE(std::string(e.what()).find("enemy"), std::string::npos);
    }
}
