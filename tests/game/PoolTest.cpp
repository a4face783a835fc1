/*
 * Exercises a pool that hands out units by kind and class: parked units of the kind go first, in
 * the order they were parked, and a copy of a matching dormant template is made once none is left.
 * The tests fill the pool through Add or its template list, call Get, and then read the counters
 * that the test units raise in Off and Reset. A template has to be listed before the Get that
 * needs it, because the list is consulted when nothing suitable is parked. Failed requests return
 * null, and the tests check what each one leaves behind in the pool.
 */
#include "Game/Pool.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

namespace {

/// A poolable unit that counts what the pool does to it.
struct CountingUnit : engine::Component, IPoolable {
    // The helpers below set this after the component is added, so it must hold its final value
    // before the unit is passed to Add or a Get looks at its template.
    UnitType kind = UnitType::Cell;
    // When false, Transform() returns null although the object still has a transform, so a test
    // can check that Get left the real one alone.
    bool hasTransform = true;
    int offs = 0, resets = 0;

    UnitType Type() const override { return kind; }
    engine::Transform* Transform() const override { return hasTransform ? &GetTransform() : nullptr; }
    void Off() override {
        ++offs;
        Owner().SetActive(false);
    }
    void Reset() override {
        ++resets;
        Owner().SetActive(true);
    }
    // Only the two settings are visited; the counters are left out of the unit's described state.
    void Fields(engine::FieldVisitor& v) override {
        v("kind", kind);
        v("hasTransform", hasTransform);
    }
};
// Adds nothing to the base; it exists so that a cast can tell it from its sibling while both
// behave alike.
struct PoolCell : CountingUnit {};
/// Poolable too, but another class.
struct OtherCell : CountingUnit {};

} // namespace

ENGINE_REGISTER_COMPONENT(PoolCell, "Test.PoolCell")
ENGINE_REGISTER_COMPONENT(OtherCell, "Test.OtherCell")

namespace {

// The tests only need a second value that differs from UnitType::Cell; nothing depends on which
// one it is.
const UnitType otherKind = static_cast<UnitType>(1);

struct PoolTest : ::testing::Test {
    Pool* pool = &engine::SceneObject::Create("Pool").AddComponent<Pool>();
    engine::Transform* parent = &engine::SceneObject::Create("Parent").GetTransform();

    // The offset and the scale of 2 make local and world values differ, so the tests can tell
    // which of the two Get preserves.
    PoolTest() {
        parent->SetPosition({10, 0, 0});
        parent->SetLocalScale({2, 2, 2});
    }

    // The object stays dormant and is appended to the pool's list, so the order of calls is the
    // order of the list.
    template <class T> T& Template(UnitType kind) {
        auto& o = engine::SceneObject::CreateDormant("Template");
        auto& c = o.AddComponent<T>();
        c.kind = kind;
        pool->IPullablePrefabs.push_back(engine::Ref<engine::Component>(&c));
        return c;
    }
    // Makes an active unit that the pool does not know about until a test passes it to Add.
    template <class T> T& Live(const char* name, UnitType kind = UnitType::Cell) {
        auto& c = engine::SceneObject::Create(name).AddComponent<T>();
        c.kind = kind;
        return c;
    }
};

TEST_F(PoolTest, IsTheSceneSingleton) { EXPECT_EQ(Pool::Instance(), pool); }

TEST_F(PoolTest, AnEmptyPoolCopiesTheFirstTemplateOfTheKindAndClassEveryTime) {
    auto& wrongClass = Template<OtherCell>(UnitType::Cell);
    auto& wrongKind = Template<PoolCell>(otherKind);
    // The matching template is listed last, behind one with the wrong class and one with the wrong
    // kind, so a search that checked only one of the two would copy the wrong object.
    auto& cell = Template<PoolCell>(UnitType::Cell);

    PoolCell* a = pool->Get<PoolCell>(UnitType::Cell, {3, 3, 3}, parent);
    PoolCell* b = pool->Get<PoolCell>(UnitType::Cell, {3, 3, 3}, nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    for (PoolCell* copy : {a, b}) {
        EXPECT_NE(copy, &cell);
        EXPECT_EQ(dynamic_cast<OtherCell*>(copy), nullptr);
        EXPECT_EQ(copy->kind, UnitType::Cell);
        EXPECT_EQ(copy->resets, 1);
        EXPECT_FALSE(copy->Owner().Dormant());
    }
    EXPECT_EQ(a->GetTransform().Parent(), parent);
    // The parent is scaled by 2, so a copy that keeps world scale 1 ends at 1 / 2 = 0.5. The {3,
    // 3, 3} passed to Get is not applied to a copy.
    EXPECT_EQ(a->GetTransform().LocalScale(), engine::Vec3(0.5f)); // world scale kept, no local scale given
    EXPECT_EQ(b->GetTransform().Parent(), nullptr);
    EXPECT_EQ(pool->ParkedCount(UnitType::Cell), 0u); // copies are not entered in any list
    EXPECT_EQ(cell.resets + wrongClass.resets + wrongKind.resets, 0);
}

TEST_F(PoolTest, ParkedUnitsComeBackOldestFirstThenCopiesAreMade) {
    Template<PoolCell>(UnitType::Cell);
    auto& a = Live<PoolCell>("A");
    auto& b = Live<PoolCell>("B");
    pool->Add(a);
    pool->Add(b);
    EXPECT_EQ(a.offs, 1);
    EXPECT_FALSE(a.Owner().ActiveSelf());
    EXPECT_EQ(pool->ParkedCount(UnitType::Cell), 2u);

    EXPECT_EQ(pool->Get<PoolCell>(UnitType::Cell, {1, 1, 1}, nullptr), &a);
    EXPECT_EQ(a.resets, 1);
    EXPECT_TRUE(a.Owner().ActiveSelf());
    EXPECT_EQ(pool->Get<PoolCell>(UnitType::Cell, {1, 1, 1}, nullptr), &b);
    // Both parked units are out again, so this third request has to fall back to the template.
    PoolCell* copy = pool->Get<PoolCell>(UnitType::Cell, {1, 1, 1}, nullptr);
    EXPECT_NE(copy, nullptr);
    EXPECT_NE(copy, &a);
    EXPECT_NE(copy, &b);
}

TEST_F(PoolTest, AReusedUnitMovesUnderTheParentKeepingItsWorldPositionAndTakesTheScale) {
    auto& a = Live<PoolCell>("A");
    a.GetTransform().SetPosition({1, 2, 3});
    pool->Add(a);
    ASSERT_EQ(pool->Get<PoolCell>(UnitType::Cell, {4, 5, 6}, parent), &a);
    EXPECT_EQ(a.GetTransform().Parent(), parent);
    // Under a parent at x = 10 with scale 2, the local position has to become (-4.5, 1, 1.5) for
    // the world position to stay the same.
    EXPECT_EQ(a.GetTransform().Position(), engine::Vec3(1, 2, 3));
    EXPECT_EQ(a.GetTransform().LocalScale(), engine::Vec3(4, 5, 6));
}

TEST_F(PoolTest, WithoutAParentOrATransformAReusedUnitStaysWhereItWas) {
    auto& a = Live<PoolCell>("A");
    auto& noTransform = Live<PoolCell>("NoTransform");
    noTransform.hasTransform = false;
    a.GetTransform().SetLocalScale({7, 7, 7});
    pool->Add(a);
    pool->Add(noTransform);

    ASSERT_EQ(pool->Get<PoolCell>(UnitType::Cell, {4, 4, 4}, nullptr), &a);
    EXPECT_EQ(a.GetTransform().Parent(), nullptr);
    EXPECT_EQ(a.GetTransform().LocalScale(), engine::Vec3(7, 7, 7));
    // A parent is given here, but the unit reports no transform, so it is neither attached nor
    // scaled.
    ASSERT_EQ(pool->Get<PoolCell>(UnitType::Cell, {4, 4, 4}, parent), &noTransform);
    EXPECT_EQ(noTransform.GetTransform().Parent(), nullptr);
    EXPECT_EQ(noTransform.GetTransform().LocalScale(), engine::Vec3(1, 1, 1));
}

TEST_F(PoolTest, AParkedUnitOfAnotherClassIsHandedOutAsNothingAndLost) {
    Template<PoolCell>(UnitType::Cell);
    auto& other = Live<OtherCell>("Other");
    auto& plain = Live<PoolCell>("Plain");
    pool->Add(plain);
    pool->Add(other);
    // The oldest parked unit is removed and reset even though its class does not match, so the
    // count falls from 2 to 1 and the next call reaches `other`.
    ASSERT_EQ(pool->Get<OtherCell>(UnitType::Cell, {1, 1, 1}, nullptr), nullptr); // took `plain`
    EXPECT_EQ(plain.resets, 1);
    EXPECT_EQ(pool->ParkedCount(UnitType::Cell), 1u);
    EXPECT_EQ(pool->Get<OtherCell>(UnitType::Cell, {1, 1, 1}, nullptr), &other);
}

TEST_F(PoolTest, KindsNeverMixAndAMissingTemplateIsAWarning) {
    Template<PoolCell>(otherKind);
    auto& parkedOther = Live<PoolCell>("Other kind", otherKind);
    pool->Add(parkedOther);

    engine::LogCapture log;
    // The only parked unit and the only template are of the other kind, so the request ends in
    // null and one warning, and the parked unit stays available.
    EXPECT_EQ(pool->Get<PoolCell>(UnitType::Cell, {1, 1, 1}, nullptr), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "prefab not found"), 1);
    EXPECT_EQ(pool->ParkedCount(otherKind), 1u);
    EXPECT_EQ(pool->Get<PoolCell>(otherKind, {1, 1, 1}, nullptr), &parkedOther);
}

TEST_F(PoolTest, AUnitDestroyedWhileParkedIsPassedOver) {
    auto& gone = Live<PoolCell>("Gone");
    auto& kept = Live<PoolCell>("Kept");
    pool->Add(gone);
    pool->Add(kept);
    engine::World::Get().Destroy(gone.Owner());
    // A tick of zero length lets the destruction take effect before Get walks the parked units.
    engine::World::Get().Tick(0);
    EXPECT_EQ(pool->Get<PoolCell>(UnitType::Cell, {1, 1, 1}, nullptr), &kept);
    EXPECT_EQ(pool->ParkedCount(UnitType::Cell), 0u);
}

} // namespace
