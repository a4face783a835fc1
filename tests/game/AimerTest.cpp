#include "CrowdFixture.h"

#include "Runtime/CharacterSystem/CharacterAimer.h"
#include "Runtime/WeaponSystem/Weapon.h"

#include <vector>

using engine::Vec3;
using Ostrane::Runtime::CharacterSystem::CharacterAimer;
using Ostrane::Runtime::CharacterSystem::IDamageable;

namespace {

/// A shootable sphere on the enemy layer.
struct Dummy : engine::Component, IDamageable {
    engine::Transform* LookAtSelf() const override { return &GetTransform(); }
    engine::Collider* Collider() const override { return Owner().GetComponent<engine::SphereCollider>(); }
    void TakeDamage(float d) override { taken += d; }
    float taken = 0;
};

struct Aimer : test::CrowdFixture {
    Character* crowd = nullptr;
    CharacterAimer* aimer = nullptr;
    std::vector<IDamageable*> raised;

    void SetUp() override {
        crowd = &MakeCrowd(1);
        aimer = crowd->GetCharacterAimer();
        aimer->onAim.Add([this](IDamageable* t) { raised.push_back(t); });
    }
    /// Colliders are reported in creation order, so creation order is buffer order.
    Dummy& Enemy(Vec3 at) {
        auto& o = engine::SceneObject::Create("Enemy");
        o.SetLayer(engine::Layers::NameToLayer("Enemy"));
        o.GetTransform().SetPosition(at);
        o.AddComponent<engine::SphereCollider>().SetRadius(0.4f);
        return o.AddComponent<Dummy>();
    }
};

TEST_F(Aimer, OneTargetIsAnnouncedOnceAndLosingItOnce) {
    Dummy& a = Enemy({0, 1, 4});
    Steps(3);
    EXPECT_EQ(raised, (std::vector<IDamageable*>{&a}));
    engine::World::Get().Destroy(a.Owner());
    Steps(3);
    EXPECT_EQ(raised, (std::vector<IDamageable*>{&a, nullptr}));
}

TEST_F(Aimer, TheNearestWinsTiesGoToTheEarlierAndAnEarlierFartherTargetStays) {
    Dummy& far = Enemy({0, 1, 6});
    Dummy& nearA = Enemy({2, 1, 0});
    Dummy& nearB = Enemy({-2, 1, 0}); // as near as nearA, later in the buffer
    Steps(1);
    EXPECT_EQ(raised, (std::vector<IDamageable*>{&nearA}));
    // The target stands second of three and every collider before it is farther: it stays silently.
    Steps(2);
    EXPECT_EQ(raised.size(), 1u);
    // A current target found only last and nearest overall is announced again.
    engine::World::Get().Destroy(nearB.Owner());
    Steps(2); // gone at the end of the first
    EXPECT_EQ(raised, (std::vector<IDamageable*>{&nearA, &nearA}));
    (void)far;
}

TEST_F(Aimer, CollidersBeyondTheBufferAreNotSeen) {
    std::vector<Dummy*> enemies;
    for (int i = 0; i < 10; ++i) enemies.push_back(&Enemy({-4.5f + i, 1, 6}));
    Dummy& nearest = Enemy({0, 1, 1}); // the eleventh: past the buffer's ten slots
    Steps(1);
    ASSERT_EQ(aimer->TargetCount(), 10);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_NE(raised[0], &nearest);
}

TEST_F(Aimer, TheWeaponShootsADelayAfterTheTargetThenEveryFourteenSteps) {
    auto* weapon = crowd->CharacterAnimators()[0]->Owner().GetComponent<Ostrane::Runtime::WeaponSystem::Weapon>();
    ASSERT_NE(weapon, nullptr);
    Dummy& target = Enemy({0, 1, 3});
    std::vector<int> shotSteps;
    int step = 0;
    bool hand = crowd->CharacterAnimators()[0]->IsRightHand();
    for (; step < 100; ++step) {
        Steps(1);
        if (crowd->CharacterAnimators()[0]->IsRightHand() != hand) {
            hand = !hand;
            shotSteps.push_back(step);
        }
    }
    ASSERT_GE(shotSteps.size(), 3u);
    // The aimer reports in step 0 after the members' weapons ran; time starts at cooldown - delay =
    // -0.75 and climbs 0.02 a step from step 1: 50 steps that add time, then the shot.
    EXPECT_EQ(shotSteps[0], 51);
    EXPECT_EQ(shotSteps[1] - shotSteps[0], 14);
    EXPECT_EQ(shotSteps[2] - shotSteps[1], 14);
    EXPECT_GT(target.taken, 0); // the member's bullets reach the target
}

} // namespace
