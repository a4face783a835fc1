// The fast paths find what the plain ones find: closed-form sweeps against Bullet's generic cast,
// query snapshots against the tree walk, also when colliders change between queries of one step.
#include "Scene.h"
#include "engine/physics/internal/PhysicsWorld.h"
#include "tests/fixtures/physics/CrowdWorkload.h"

#include <algorithm>
#include <array>

using namespace engine;
using engine::physics::internal::PhysicsWorld;

namespace {

struct PhysicsEquivalence : ::testing::Test {
    void SetUp() override { World::Get().Reset(); }
    void TearDown() override {
        PhysicsWorld::closedForms = true;
        PhysicsWorld::Get().snapshotQueries = true;
        PhysicsWorld::Get().incrementalTriggers = true;
        World::Get().Reset();
    }
};

struct Swept {
    bool hit = false;
    Collider* collider = nullptr;
    physics::internal::SweepHit h;
};

// A vertical capsule (or a sphere when `half` is 0) at `at` swept by `delta`, solid colliders only.
Swept SweepCapsule(const Vec3& at, float radius, float half, const Vec3& delta, bool closedForm) {
    PhysicsWorld& w = PhysicsWorld::Get();
    PhysicsWorld::closedForms = closedForm;
    w.Sync();
    btCapsuleShape capsule(radius, 2 * half);
    physics::internal::Volume v;
    v.shape = &capsule;
    v.pose = btTransform(btQuaternion::getIdentity(), physics::internal::ToBt(at));
    v.round = true;
    v.a = physics::internal::ToBt(at - Vec3(0, half, 0));
    v.b = physics::internal::ToBt(at + Vec3(0, half, 0));
    v.radius = radius;
    physics::internal::Filter f;
    f.solidOnly = true;
    f.triggers = false;
    Swept s;
    s.hit = w.Sweep(v, physics::internal::ToBt(delta), f, s.h);
    if (s.hit) s.collider = s.h.proxy->collider;
    return s;
}

// The pairs of live colliders by creation order (a side destroyed at the end of the frame is gone).
std::vector<std::pair<uint64_t, uint64_t>> PairOrders(const std::vector<physics::internal::TriggerPair>& pairs) {
    std::vector<std::pair<uint64_t, uint64_t>> orders;
    for (const auto& p : pairs)
        if (handles::Alive(p.ia, p.ga) && handles::Alive(p.ib, p.gb)) orders.emplace_back(p.sa, p.sb);
    return orders;
}

std::vector<std::string> Found(const Vec3& a, const Vec3& b, float radius, uint32_t mask, bool snapshot) {
    PhysicsWorld::Get().snapshotQueries = snapshot;
    std::array<Collider*, 16> out{};
    int n = Physics::OverlapCapsuleNonAlloc(a, b, radius, out, LayerMask{mask});
    std::vector<Collider*> found(out.begin(), out.begin() + n);
    return test::Names(found);
}

} // namespace

TEST_F(PhysicsEquivalence, ClosedFormSweepsHitWhatTheGenericCastHits) {
    test::Floor(20);
    test::Sphere("Ball", {2, 0.5f, 3}, 0.5f);
    auto& pillar = test::Object("Pillar", {-2, 1, 2}).AddComponent<CapsuleCollider>();
    pillar.SetRadius(0.4f);
    pillar.SetHeight(2);
    test::Box("Crate", {0, 0.5f, 5}, {1, 1, 1});
    test::Box("Turned", {4, 0.75f, -2}, {2, 1.5f, 1}).GetTransform().SetRotation(math::Euler({0, 30, 0}));
    test::Box("Tilted", {-4, 0.5f, -3}, {1, 1, 1}).GetTransform().SetRotation(math::Euler({20, 0, 10}));
    auto& lying = test::Object("Lying", {0, 0.4f, -4}).AddComponent<CapsuleCollider>();
    lying.SetAxis(0);
    lying.SetRadius(0.4f);

    Random::InitState(5);
    int hits = 0;
    for (int i = 0; i < 400; ++i) {
        float radius = Random::Range(0.1f, 0.5f), half = i % 3 == 0 ? 0.0f : Random::Range(0.1f, 0.6f);
        Vec3 at{Random::Range(-6.0f, 6.0f), Random::Range(0.2f, 2.5f) + half + radius, Random::Range(-6.0f, 7.0f)};
        Vec3 delta{Random::Range(-4.0f, 4.0f), Random::Range(-3.0f, 1.0f), Random::Range(-4.0f, 4.0f)};
        Swept generic = SweepCapsule(at, radius, half, delta, false);
        Swept closed = SweepCapsule(at, radius, half, delta, true);
        SCOPED_TRACE(testing::Message() << "sweep " << i);
        ASSERT_EQ(closed.hit, generic.hit);
        if (!generic.hit) continue;
        ++hits;
        EXPECT_EQ(closed.collider, generic.collider);
        float length = glm::length(delta);
        EXPECT_NEAR(closed.h.fraction * length, generic.h.fraction * length, 2e-3f);
        EXPECT_GT(closed.h.normal.dot(generic.h.normal), 0.99f);
    }
    EXPECT_GT(hits, 100); // the table meets every kind of obstacle, not only misses
}

TEST_F(PhysicsEquivalence, ClosedFormOverlapsFindWhatGjkFinds) {
    test::Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
    test::Box("Turned", {3, 0.75f, 0}, {2, 1.5f, 1}).GetTransform().SetRotation(math::Euler({0, 90, 0}));
    test::Box("Slab", {-3, 0.2f, 0}, {2, 0.4f, 3});
    Random::InitState(9);
    int found = 0;
    for (int i = 0; i < 600; ++i) {
        Vec3 a{Random::Range(-5.0f, 5.0f), Random::Range(-0.5f, 2.0f), Random::Range(-3.0f, 3.0f)};
        int axis = i % 4; // along X, Y, Z, or a sphere
        Vec3 b = a;
        if (axis < 3) b[axis] += Random::Range(0.05f, 1.0f);
        float radius = Random::Range(0.05f, 0.6f);
        auto query = [&](bool closed) {
            PhysicsWorld::closedForms = closed;
            return Found(a, b, radius, ~0u, false);
        };
        auto generic = query(false);
        SCOPED_TRACE(testing::Message() << "overlap " << i);
        EXPECT_EQ(query(true), generic);
        found += static_cast<int>(generic.size());
    }
    EXPECT_GT(found, 100);
}

TEST_F(PhysicsEquivalence, SnapshotQueriesSeeChangesMadeEarlierInTheStep) {
    constexpr int kEnemy = 8, kDead = 10;
    uint32_t enemies = 1u << kEnemy;
    test::Floor(20);
    std::vector<SphereCollider*> row;
    for (int i = 0; i < 6; ++i)
        row.push_back(&test::Sphere("Enemy" + std::to_string(i), {i * 1.5f, 1, 3}, 0.4f, kEnemy));
    auto& barrel = test::Box("Barrel", {0, 1, 6}, {0.8f, 1.2f, 0.8f}, kEnemy);
    auto& behind = test::Sphere("Behind", {0, 1, 6.9f}, 0.4f, kEnemy);
    (void)behind;
    auto& recruit = test::Sphere("Recruit", {-1.5f, 1, 3}, 0.4f);

    // Bullets sweeping the enemy layer, many in a row: the later ones go through the snapshot.
    auto bullet = [&](float x, float z0, float z1) {
        auto snapshot = Found({x, 1, z0}, {x, 1, z1}, 0.25f, enemies, true);
        EXPECT_EQ(snapshot, Found({x, 1, z0}, {x, 1, z1}, 0.25f, enemies, false));
        return snapshot;
    };
    for (int i = 0; i < 8; ++i) bullet(i * 0.5f, 2, 4);

    // A dying enemy leaves the enemy layer at once: the next bullet passes through.
    EXPECT_EQ(bullet(3, 2, 4), (std::vector<std::string>{"Enemy2"}));
    row[2]->Owner().SetLayer(kDead);
    EXPECT_TRUE(bullet(3, 2, 4).empty());
    bullet(3, 2, 4);
    bullet(3, 2, 4);
    bullet(3, 2, 4);
    // ...and one coming back onto the layer is found again, as is one joining it for the first time.
    row[2]->Owner().SetLayer(kEnemy);
    EXPECT_EQ(bullet(3, 2, 4), (std::vector<std::string>{"Enemy2"}));
    for (int i = 0; i < 6; ++i) bullet(-1.5f, 2, 4);
    recruit.Owner().SetLayer(kEnemy);
    EXPECT_EQ(bullet(-1.5f, 2, 4), (std::vector<std::string>{"Recruit"}));

    // A barrel hit by two bullets in one step: the first blows it up, the second flies on.
    for (int i = 0; i < 6; ++i) bullet(0, 5, 5.5f);
    EXPECT_EQ(bullet(0, 5, 5.5f), (std::vector<std::string>{"Barrel"}));
    barrel.SetEnabled(false);
    EXPECT_TRUE(bullet(0, 5, 5.5f).empty());
    EXPECT_EQ(bullet(0, 6.2f, 6.7f), (std::vector<std::string>{"Behind"}));

    // An enemy stepping into a bullet's path after the snapshot was made is hit.
    for (int i = 0; i < 6; ++i) bullet(-3, 2, 4);
    row[0]->GetTransform().SetPosition({-3, 1, 3});
    EXPECT_EQ(bullet(-3, 2, 4), (std::vector<std::string>{"Enemy0"}));
}

TEST_F(PhysicsEquivalence, ControllersAreFoundWhereverTheyMoveSmallOrLarge) {
    auto controller = [](const char* name, float radius) -> CharacterController& {
        auto& cc = test::Object(name, {0, 0, 0}).AddComponent<CharacterController>();
        cc.SetRadius(radius);
        cc.SetHeight(std::max(2.0f, 2 * radius));
        cc.SetCenter({0, 1, 0});
        return cc;
    };
    CharacterController& small = controller("Small", 0.3f); // lives in the mover grid
    CharacterController& large = controller("Large", 3.0f); // too wide for it: the tree keeps it
    // Across cell edges, below zero, far away, and back: queries find each where it stands.
    const Vec3 places[] = {{0.9f, 0, 0.9f}, {1.1f, 0, 1.1f}, {-7.3f, 0, -0.2f}, {4000, 0, -9000}, {0, 0, 0}};
    for (const Vec3& at : places) {
        small.GetTransform().SetPosition(at);
        large.GetTransform().SetPosition(at + Vec3(20, 0, 0));
        SCOPED_TRACE(testing::Message() << "at " << at.x << ", " << at.z);
        EXPECT_EQ(test::Names(Physics::OverlapSphere(at + Vec3(0, 1, 0), 0.1f)), (std::vector<std::string>{"Small"}));
        EXPECT_EQ(test::Names(Physics::OverlapSphere(at + Vec3(20, 1, 0), 0.1f)), (std::vector<std::string>{"Large"}));
        EXPECT_TRUE(Physics::OverlapSphere(at + Vec3(0, 1, 3), 0.1f).empty());
    }
    // A query wider than the grid's cell budget still meets them.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 5000).size(), 2u);
    small.SetEnabled(false);
    EXPECT_TRUE(Physics::OverlapSphere({0, 1, 0}, 0.1f).empty());
    small.SetEnabled(true);
    EXPECT_EQ(test::Names(Physics::OverlapSphere({0, 1, 0}, 0.1f)), (std::vector<std::string>{"Small"}));
}

TEST_F(PhysicsEquivalence, TheCrowdWorkloadFindsTheSameHitsWithAndWithoutSnapshots) {
    auto run = [](bool snapshot) {
        PhysicsWorld::Get().snapshotQueries = snapshot;
        fixtures::CrowdWorkload w(60);
        for (int i = 0; i < 40; ++i) w.Step();
        EXPECT_GT(w.hits, 0);
        return w.Digest();
    };
    uint64_t plain = run(false);
    EXPECT_EQ(run(true), plain);
}

// Crates falling through zones, a kinematic probe and a walker sweeping across them, and changes
// on the way: layer changes, the layer matrix changed and changed back, a zone switched off and
// on, a zone moved, a crate destroyed, a crate taken into another body, a stone given a body, a
// crate dropped into a zone once the probe stands still, crates among a cluster of zones. After
// every step the pairs kept from the step before match the pairs found afresh.
TEST_F(PhysicsEquivalence, TriggerPairsKeptFromTheLastStepMatchPairsFoundAfresh) {
    PhysicsWorld& world = PhysicsWorld::Get();
    test::Journal().clear();
    test::Floor(30);
    std::vector<SceneObject*> zones, crates;
    for (int i = 0; i < 6; ++i) {
        Vec3 at{i * 2.0f - 5, 1, 0};
        Collider& c = i % 2 ? static_cast<Collider&>(test::Box("Zone" + std::to_string(i), at, {1.5f, 2, 1.5f}))
                            : test::Sphere("Zone" + std::to_string(i), at, 1.2f);
        c.SetTrigger(true);
        c.Owner().AddComponent<test::TriggerRecorder>();
        zones.push_back(&c.Owner());
    }
    for (int i = 0; i < 6; ++i) { // a cluster of small zones: more than a crate keeps at hand
        auto& z = test::Sphere("Cluster" + std::to_string(i), {5.2f + static_cast<float>(i) * 0.15f, 0.5f, 0}, 0.6f);
        z.SetTrigger(true);
    }
    Random::InitState(11);
    for (int i = 0; i < 24; ++i) {
        Vec3 at{Random::Range(-6.0f, 6.0f), Random::Range(1.0f, 6.0f), Random::Range(-1.0f, 1.0f)};
        auto& box = test::Box("Crate" + std::to_string(i), at, {0.5f, 0.5f, 0.5f});
        box.GetTransform().SetRotation(math::Euler({Random::Range(0.0f, 90.0f), Random::Range(0.0f, 90.0f), 0}));
        box.Owner().AddComponent<Rigidbody>();
        box.Owner().AddComponent<test::TriggerRecorder>();
        crates.push_back(&box.Owner());
    }
    auto& probe = test::Sphere("Probe", {-8, 1, 0}, 0.6f);
    probe.SetTrigger(true);
    probe.Owner().AddComponent<Rigidbody>().SetKinematic(true);
    probe.Owner().AddComponent<test::TriggerRecorder>();
    auto& stone = test::Sphere("Stone", {-5, 1, 0}, 0.3f); // level geometry inside Zone0, until it gets a body
    stone.Owner().AddComponent<test::TriggerRecorder>();
    auto& walker = test::Object("Walker", {8, 0, 0.5f}).AddComponent<CharacterController>();
    walker.SetCenter({0, 1, 0});
    walker.Owner().AddComponent<test::TriggerRecorder>();

    size_t most = 0;
    for (int step = 0; step < 150; ++step) {
        if (step < 100) probe.GetTransform().SetPosition({-8 + static_cast<float>(step) * 0.12f, 1, 0});
        walker.Move({-0.1f, -0.05f, 0});
        if (step == 30) crates[3]->SetLayer(12);
        if (step == 40) Physics::IgnoreLayerCollision(0, 12);
        if (step == 50) zones[2]->GetComponent<Collider>()->SetEnabled(false);
        if (step == 60) zones[2]->GetComponent<Collider>()->SetEnabled(true);
        if (step == 70) zones[4]->GetTransform().SetPosition({0, 0.5f, 0.5f});
        if (step == 80) World::Get().Destroy(*crates[5]);
        if (step == 90) crates[7]->GetTransform().SetParent(&crates[8]->GetTransform());
        if (step == 95) stone.Owner().AddComponent<Rigidbody>().SetKinematic(true);
        if (step == 100) Physics::IgnoreLayerCollision(0, 12, false);
        // The stone, still in Zone0, leaves it by its layer, and comes back by the layer matrix.
        if (step == 105) Physics::IgnoreLayerCollision(0, 12);
        if (step == 110) stone.Owner().SetLayer(12);
        if (step == 120) Physics::IgnoreLayerCollision(0, 12, false);
        if (step == 110) { // dropped into Zone1 while no trigger moves
            auto& late = test::Box("Late", {-3, 5, 0.2f}, {0.5f, 0.5f, 0.5f});
            late.Owner().AddComponent<Rigidbody>();
        }
        test::Steps(1);
        SCOPED_TRACE(testing::Message() << "step " << step);
        ASSERT_EQ(PairOrders(world.TriggerPairs()), PairOrders(world.TriggerPairsAfresh()));
        most = std::max(most, world.TriggerPairs().size());
    }
    auto count = [&](const char* what) {
        return std::count_if(test::Journal().begin(), test::Journal().end(),
                             [&](const std::string& e) { return e.find(what) != std::string::npos; });
    };
    // The story meets every kind of event, and every kind of pair.
    EXPECT_GT(most, 10u);
    EXPECT_GT(count(".Enter("), 20);
    EXPECT_GT(count(".Exit("), 10);
    EXPECT_GT(count("Probe.Enter(Zone"), 0);
    EXPECT_GT(count("Probe.Enter(Crate"), 0);
    EXPECT_GT(count("Walker.Enter(Zone"), 0);
    EXPECT_EQ(count("Stone.Enter(Zone0)"), 2);
    EXPECT_EQ(count("Stone.Exit(Zone0)"), 1);
    EXPECT_EQ(count("Zone1.Enter(Late)"), 1);
    EXPECT_GE(count(".Enter(Cluster"), 6);
}
