/*
 * Checks how a crowd shares one pool of health, loses and gains members, and passes camera,
 * animation and input on to them. Each test builds a crowd of a given size, calls it or its
 * members directly, and reads the results straight from the objects. Steps come in between where
 * something happens only in a tick: a bystander finding the crowd, the animator entering a state,
 * the input being read, a ragdoll falling. Position 0 in the member list is the main member, and
 * several tests rely on that order.
 */
#include "CrowdFixture.h"

#include "Runtime/CharacterSystem/CharacterAimer.h"
#include "Runtime/CharacterSystem/CharacterKeyboardInput.h"
#include "Runtime/WeaponSystem/Weapon.h"

#include "engine/animation/Animator.h"
#include "engine/core/Random.h"
#include "engine/services/VirtualAxes.h"

#include <cmath>
#include <memory>

using engine::Vec3;
using test::CrowdFixture;

namespace {

// One hit and the state expected after it. The rows run in order on the same crowd, so each starts
// from the health and members the row before left behind.
struct HitCase {
    float damage;
    float health;
    int members;
    bool alive;
};

// Each member adds 100 health, and one falls when the pool drops below 100 for each of the others.
// With three, 270 is still above 200; 190 is below it, so one falls; 95 is below 100, so another
// does; -1 is below 0 and the crowd dies, with its last member still in the list.
TEST_F(CrowdFixture, PooledHealthKillsOneMemberPerHitThatCrossesTheThreshold) {
    Character& crowd = MakeCrowd(3);
    EXPECT_EQ(crowd.Health(), 300);
    const HitCase hits[] = {{30, 270, 3, true}, {80, 190, 2, true}, {95, 95, 1, true}, {96, -1, 1, false}};
    std::vector<float> reported;
    crowd.onDamage.Add([&](float h) { reported.push_back(h); });
    for (const HitCase& h : hits) {
        SCOPED_TRACE(h.damage);
        crowd.TakeDamage(h.damage);
        EXPECT_EQ(crowd.Health(), h.health);
        EXPECT_EQ(static_cast<int>(crowd.CharacterAnimators().size()), h.members);
        EXPECT_EQ(crowd.IsAlive(), h.alive);
    }
    // Listeners receive the health left after the hit, not the damage, and the fatal value is
    // passed on unclamped as -1.
    EXPECT_EQ(reported, (std::vector<float>{270, 190, 95, -1}));
    EXPECT_TRUE(crowd.CharacterAnimators()[0]->isMain); // the main member never falls alone
}

// With one member the threshold is 0 and health must go below it: 100 - 100 = 0 is still alive,
// and the next 0.5 kills. Hits on a dead crowd raise the death again, so three hits below zero
// count three deaths and listeners must cope with repeats.
TEST_F(CrowdFixture, OneMemberSurvivesExactlyItsHealthAndTheDeathIsRaisedOnEveryLaterHit) {
    Character& crowd = MakeCrowd(1);
    int deaths = 0;
    crowd.onDeath.Add([&] { ++deaths; });
    crowd.TakeDamage(100);
    EXPECT_EQ(crowd.Health(), 0);
    EXPECT_TRUE(crowd.IsAlive());
    crowd.TakeDamage(0.5f);
    EXPECT_FALSE(crowd.IsAlive());
    crowd.TakeDamage(1);
    crowd.TakeDamage(1);
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(crowd.CharacterAnimators().size(), 1u);
}

// A recruit adds its health to the pool and lifts the threshold together: 100 - 60 + 100 = 140,
// with the threshold now 100. The hit of 41 leaves 99, which costs a member only because the
// threshold has already moved up from 0.
TEST_F(CrowdFixture, ARecruitRaisesTheThresholdAtOnce) {
    Character& crowd = MakeCrowd(1);
    crowd.TakeDamage(60);
    CharacterAnimator& bystander = MakeBystander({5, 0, 5});
    Steps(1); // the bystander starts: it finds the crowd and turns grey
    bystander.PlayerConnect();
    EXPECT_EQ(crowd.Health(), 140);
    EXPECT_EQ(crowd.KillHealth(), 100);
    crowd.TakeDamage(41);
    EXPECT_EQ(crowd.Health(), 99);
    EXPECT_EQ(crowd.CharacterAnimators().size(), 1u);
    EXPECT_FALSE(bystander.Activated()); // the only other member fell
}

// With two members, position 1 is the only one that may fall; with three, both the main member and
// the last are spared, which again leaves position 1. The result is therefore the same for every
// seed, and twelve seeds make a lucky pass unlikely.
TEST_F(CrowdFixture, RandomKillsSpareTheMainMemberAndWithThreeTheLastOne) {
    for (int members : {2, 3}) {
        for (uint64_t seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE(::testing::Message() << members << " members, seed " << seed);
            engine::Random::InitState(seed);
            Character& crowd = MakeCrowd(members);
            // Taken before the kill, because the fallen member leaves the list and could not be
            // reached through it afterwards.
            CharacterAnimator* second = crowd.CharacterAnimators()[1].Get();
            crowd.KillPlayer();
            ASSERT_EQ(static_cast<int>(crowd.CharacterAnimators().size()), members - 1);
            EXPECT_FALSE(second->Activated()); // position 1 fell, never 0, never the last of three
            engine::World::Get().Destroy(crowd.Owner());
            Steps(1);
        }
    }
}

TEST_F(CrowdFixture, TheCameraPullsBackWithTheCrowdSize) {
    struct Case {
        int members;
        Vec3 offset;
    };
    // The offset runs linearly from 1 member to 20, so ten members are (10 - 1) / (20 - 1) of the
    // way: about y 5.95 and z -16.84. Above 20 it stays at the far end, as the row with 25 shows.
    const float t = 9.0f / 19.0f;
    const Case cases[] = {{1, {0, 5, -14}}, {10, {0, 5 + 2 * t, -14 - 6 * t}}, {20, {0, 7, -20}}, {25, {0, 7, -20}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.members);
        Character& crowd = MakeCrowd(c.members);
        ASSERT_TRUE(crowd.HoldsCamera());
        const Vec3 local = camera->GetTransform().LocalPosition();
        EXPECT_NEAR(local.y, c.offset.y, 1e-4f);
        EXPECT_NEAR(local.z, c.offset.z, 1e-4f);
        engine::World::Get().Destroy(crowd.Owner());
        Steps(1);
        EXPECT_EQ(camera->GetTransform().Parent(), &cameras->GetTransform()); // handed back when the crowd goes
    }
}

// Killing a chosen member does not recompute the camera offset. Nine members would give y of about
// 5.84, but the camera stays at the 5.95 set for ten, so the comparison is exact.
TEST_F(CrowdFixture, ATargetedKillKeepsTheCameraOffsetOfTheLargerCrowd) {
    Character& crowd = MakeCrowd(10);
    const Vec3 before = camera->GetTransform().LocalPosition();
    crowd.KillPlayer(*crowd.CharacterAnimators()[4]);
    EXPECT_EQ(crowd.CharacterAnimators().size(), 9u);
    EXPECT_EQ(camera->GetTransform().LocalPosition(), before);
}

// The offsets are spread again over the new size when someone joins: five members get 0, 0.2, 0.4,
// 0.6 and 0.8, so those already in the crowd change too.
TEST_F(CrowdFixture, RecruitingGivesEveryMemberItsShareOfTheOffsetAndThePlayerTag) {
    Character& crowd = MakeCrowd(4);
    CharacterAnimator& bystander = MakeBystander({3, 0, 3});
    Steps(1);
    EXPECT_EQ(bystander.Owner().Tag(), "Neutral");
    bystander.PlayerConnect();
    EXPECT_EQ(bystander.Owner().Tag(), "Player");
    EXPECT_TRUE(bystander.Activated());
    EXPECT_EQ(bystander.LookAt(), crowd.CharacterAnimators()[0]->LookAt());
    const auto& members = crowd.CharacterAnimators();
    ASSERT_EQ(members.size(), 5u);
    for (size_t i = 0; i < members.size(); ++i)
        EXPECT_FLOAT_EQ(members[i]->GetAnimator()->GetFloat("Offset"), static_cast<float>(i) / 5.0f) << i;
}

// IsRightHand names the hand of the next attack, and AnimateShoot flips it. Each hand counts its
// own attacks, and the seventh entry shows the right hand going back from Attack2 to Attack0.
TEST_F(CrowdFixture, SixAttacksAlternateHandsAndCycleEachHandsStates) {
    Character& crowd = MakeCrowd(1);
    CharacterAnimator& member = *crowd.CharacterAnimators()[0];
    engine::Animator& animator = *member.GetAnimator();
    auto weapon = member.Owner().GetComponent<Ostrane::Runtime::WeaponSystem::Weapon>();
    ASSERT_NE(weapon, nullptr);
    const char* expected[] = {"RightHand.Attack0@Character", "LeftHand.Attack0@Character",
                              "RightHand.Attack1@Character", "LeftHand.Attack1@Character",
                              "RightHand.Attack2@Character", "LeftHand.Attack2@Character",
                              "RightHand.Attack0@Character"};
    const int left = animator.GetLayerIndex("LeftHand"), right = animator.GetLayerIndex("RightHand");
    for (const char* state : expected) {
        SCOPED_TRACE(state);
        const bool rightHand = std::string(state).starts_with("Right");
        EXPECT_EQ(member.IsRightHand(), rightHand);
        member.AnimateShoot(*weapon);
        EXPECT_EQ(member.IsRightHand(), !rightHand);
        EXPECT_EQ(animator.GetLayerWeight(right), rightHand ? 1.0f : 0.0f);
        EXPECT_EQ(animator.GetLayerWeight(left), rightHand ? 0.0f : 1.0f);
        Steps(1);
        const int layer = rightHand ? right : left;
        // One step after the shot the layer may still be blending, and then the attack is the next
        // state rather than the current one.
        auto info = animator.IsInTransition(layer) ? animator.GetNextAnimatorStateInfo(layer)
                                                   : animator.GetCurrentAnimatorStateInfo(layer);
        EXPECT_TRUE(info.IsName(state));
    }
}

TEST_F(CrowdFixture, MembersAheadSlowDownMembersBehindHurryAndLevelOnesKeepTheirSpeed) {
    Character& crowd = MakeCrowd(2);
    CharacterAnimator& main = *crowd.CharacterAnimators()[0];
    CharacterAnimator& other = *crowd.CharacterAnimators()[1];
    Steps(1); // members leave the crowd root
    struct Case {
        float ahead;
        float speed;
    };
    // Distances along the pivot's forward axis; negative is behind. The further ahead, the slower
    // (0.84 at 6, 0.6 at 7.5), and the further behind, the faster (1.8 at 6, 5 at 10), while 2
    // ahead gives the normal speed.
    const Case cases[] = {{6, 0.84f}, {-6, 1.8f}, {7.5f, 0.6f}, {-10, 5}, {2, 1}};
    engine::Transform& pivot = *main.LookAtParent();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ahead);
        other.GetTransform().SetPosition(pivot.Position() + pivot.Forward() * c.ahead);
        Steps(1);
        EXPECT_NEAR(other.GetAnimator()->GetFloat("Speed"), c.speed, 1e-4f);
    }
    other.GetTransform().SetPosition(pivot.Position() + pivot.Right() * 1.0f); // level with the pivot
    Steps(1);
    EXPECT_NEAR(other.GetAnimator()->GetFloat("Speed"), 1.0f, 1e-4f);
    // The first level check follows a speed of 1, so it cannot tell keeping the speed from
    // resetting it. Slowing to 0.84 first and then standing level again does: the value stays
    // 0.84.
    other.GetTransform().SetPosition(pivot.Position() + pivot.Forward() * 6.0f);
    Steps(1);
    other.GetTransform().SetPosition(pivot.Position() + pivot.Right() * 1.0f);
    Steps(1);
    EXPECT_NEAR(other.GetAnimator()->GetFloat("Speed"), 0.84f, 1e-4f);
}

TEST_F(CrowdFixture, TheInputIsClampedToUnitLengthAndHandedToEveryMember) {
    Character& crowd = MakeCrowd(3);
    auto* input = crowd.Owner().GetComponent<Ostrane::Runtime::CharacterSystem::CharacterKeyboardInput>();
    ASSERT_NE(input, nullptr);
    struct Case {
        float h, v;
        engine::Vec2 expected;
    };
    const float r = 1.0f / std::sqrt(2.0f);
    // (1, 1) is longer than 1 and is scaled to about 0.707 each; (0.3, 0.4) has length 0.5 and
    // passes unchanged; zero input stays zero.
    const Case cases[] = {{1, 1, {r, r}}, {0.3f, 0.4f, {0.3f, 0.4f}}, {0, 0, {0, 0}}};
    auto h = std::make_shared<engine::VirtualAxis>("Horizontal"), v = std::make_shared<engine::VirtualAxis>("Vertical");
    engine::VirtualAxes::Register(h);
    engine::VirtualAxes::Register(v);
    for (const Case& c : cases) {
        h->Update(c.h);
        v->Update(c.v);
        Steps(1);
        EXPECT_NEAR(input->InputVector().x, c.expected.x, 1e-6f);
        EXPECT_NEAR(input->InputVector().y, c.expected.y, 1e-6f);
        for (auto& m : crowd.CharacterAnimators()) EXPECT_EQ(m->Movement(), input->InputVector());
    }
    // The axes are registered globally, so they are taken out again to keep later tests from
    // reading them.
    engine::VirtualAxes::Unregister("Horizontal");
    engine::VirtualAxes::Unregister("Vertical");
}

} // namespace

namespace {

// A member that fell earlier must be left alone when the rest of the crowd dies. The death
// listener is added only after that first fall, and one hit fells at most one member, so it takes
// two hits of 1000 to reach a single death.
TEST_F(CrowdFixture, AMemberKilledAloneFallsAsARagdollAndTheCrowdsDeathDoesNotKillItTwice) {
    Character& crowd = MakeCrowd(3);
    Steps(5);
    CharacterAnimator& victim = *crowd.CharacterAnimators()[1];
    engine::Transform& hips = *victim.GetAnimator()->GetTransform().Find("Hips");
    auto* body = hips.Owner().GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->Enabled()); // while walking the ragdoll stays out of the physics world
    const float standing = hips.Position().y;
    crowd.KillPlayer(victim);
    EXPECT_FALSE(victim.Activated());
    EXPECT_FALSE(victim.GetAnimator()->Enabled());
    EXPECT_TRUE(body->Enabled());
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_FALSE(victim.Collider()->Enabled()); // the capsule gives way to the bones' colliders
    Steps(90);
    EXPECT_LT(hips.Position().y, standing - 0.4f); // it fell
    int deaths = 0;
    crowd.onDeath.Add([&] { ++deaths; });
    crowd.TakeDamage(1000); // two left: one more falls, then the crowd dies with the next hit
    crowd.TakeDamage(1000);
    EXPECT_FALSE(crowd.IsAlive());
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(victim.GetAnimator()->Enabled());
}

} // namespace
