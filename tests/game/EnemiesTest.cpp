/*
 * Puts shipped enemies and barrels near a crowd of two and checks how they take damage, notice the
 * crowd, attack and die. Values that must be in place at the start, such as health or range, are
 * set on a dormant copy before it is activated. Fixed steps drive attacks and animation, 60 Hz
 * frames time the delayed effects of death and explosions, and a tick of zero length updates
 * attention alone. Damage to the crowd shows in its pooled health, so fights are judged by health,
 * member count and deaths raised.
 */
#include "CombatFixture.h"

#include "Runtime/CharacterSystem/AttackEnd.h"
#include "Runtime/CharacterSystem/MeleeEnemy.h"
#include "Runtime/CharacterSystem/RangedEnemy.h"
#include "Runtime/MeshUtility/SkinnedMeshRecolorable.h"

#include "engine/animation/Animator.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/CharacterController.h"

#include <array>
#include <vector>

using engine::Vec3;
using namespace Ostrane::Runtime::CharacterSystem;
using test::Dummy;

namespace {

// Starts every test with a crowd of two at the origin of the fight; enemies are placed around it
// by each test.
struct Enemies : test::CombatFixture {
    Character* crowd = nullptr;
    void SetUp() override { crowd = &MakeCrowd(2); }
    /// Lets `seconds` of 60 Hz frames pass.
    void Frames(float seconds) {
        // Adding 0.5 rounds to the nearest frame, so a product that comes out just under a whole
        // number does not lose one: 0.1 s is 6 frames.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) engine::World::Get().Tick(1.0 / 60);
    }
};

// A starting health, the hits dealt in order, and the state expected after the last of them.
struct HealthCase {
    float maxHealth;
    std::vector<float> hits;
    bool alive;
    int deaths;
};

TEST_F(Enemies, HealthAtOrBelowZeroKillsOnceAndADeadEnemyIgnoresDamage) {
    const HealthCase cases[] = {
        {0, {0}, false, 1},       // left at 0: the first hit of any amount kills
        {60, {30, 30}, false, 1}, // exactly the remaining health kills
        {60, {30, 29}, true, 0},
        {60, {80, 10, 10}, false, 1}, // no second death
    };
    for (const HealthCase& c : cases) {
        SCOPED_TRACE(c.maxHealth);
        engine::SceneObject& o = engine::CopyDormant(*engine::Templates::Load("templates/EnemyMelee.json"));
        // Set while the copy is dormant, so that the enemy begins its life with this health.
        o.GetComponent<Enemy>()->maxHealth = c.maxHealth;
        o.GetTransform().SetPosition({0, 0, 30});
        engine::World::Get().Activate(o);
        Enemy& e = *o.GetComponent<Enemy>();
        int deaths = 0;
        e.onDeath.Add([&] { ++deaths; });
        for (float h : c.hits) e.TakeDamage(h);
        EXPECT_EQ(e.Alive(), c.alive);
        EXPECT_EQ(deaths, c.deaths);
        // Health is clamped: 60 - 80 reads as 0, not -20.
        if (!c.alive) EXPECT_EQ(e.Health(), 0);
    }
}

TEST_F(Enemies, TheCrowdIsSeenOnlyInsideTheAttentionDistanceAndEachCrossingIsRaisedOnce) {
    Enemy& e = Melee({0, 0, 40});
    Steps(1);
    const Vec3 crowdAt = crowd->GetTransform().Position();
    std::vector<bool> raised;
    e.onAim.Add([&](bool seen) { raised.push_back(seen); });
    auto standAt = [&](float distance) {
        e.GetTransform().SetPosition(crowdAt + Vec3(0, 0, distance));
        engine::World::Get().Tick(0); // a frame without a fixed step: attention only
    };
    // Only changes are raised. Of the five positions, the second brings the crowd into sight and
    // the fourth loses it; the third and fifth repeat the state before them and add nothing.
    standAt(e.attentionDistance);
    EXPECT_FALSE(e.IsSeeingPlayer()); // exactly at the distance: not seen
    standAt(e.attentionDistance - 0.5f);
    standAt(e.attentionDistance - 1.0f);
    standAt(e.attentionDistance + 1.0f);
    standAt(e.attentionDistance + 2.0f);
    EXPECT_EQ(raised, (std::vector<bool>{true, false}));
}

// Each hit that is survived flips the flag: three turn it from false to true, to false and to true
// again. The fatal hit leaves it at true.
TEST_F(Enemies, HitReactionsAlternateFromTheRegularOneAndDeathDoesNotFlipThem) {
    Enemy& e = Melee({0, 0, 30});
    auto* animator = e.Owner().GetComponent<engine::Animator>();
    const int hit0 = engine::Animator::StringToHash("Base.Hit0@Enemy"),
              hit1 = engine::Animator::StringToHash("Base.Hit1@Enemy");
    std::vector<int> states;
    Steps(1); // idling
    for (int i = 0; i < 3; ++i) {
        e.TakeDamage(10);
        Steps(1);
        // One step after the hit the animator is still blending, so the reaction is read as the
        // next state.
        states.push_back(animator->GetNextAnimatorStateInfo(0).fullPathHash);
    }
    EXPECT_EQ(states, (std::vector<int>{hit0, hit1, hit0}));
    EXPECT_TRUE(e.IsAlternativeHit());
    e.TakeDamage(1000);
    EXPECT_TRUE(e.IsAlternativeHit());
}

// The layer changes within the fatal hit itself, the controller is gone 0.1 s later, and the
// colour comes between 0.1 s and 0.3 s after death. The enemy stays enabled during that wait and
// is disabled by the end of it.
TEST_F(Enemies, ADeadEnemyFallsAsARagdollOnTheDefaultLayerAndTakesTheDeathColourAfterAWait) {
    Enemy& e = Melee({0, 0, 30});
    auto* recolorable = e.Owner().GetComponent<Ostrane::Runtime::MeshUtility::SkinnedMeshRecolorable>();
    const engine::Color living = (*recolorable)[0].baseColor;
    e.TakeDamage(1000);
    EXPECT_EQ(e.Owner().Layer(), engine::Layers::NameToLayer("Default"));
    Frames(0.1f);
    EXPECT_EQ(e.Owner().GetComponent<engine::CharacterController>(), nullptr); // removed at the frame's end
    std::vector<engine::Collider*> bones;
    e.hips->Owner().GetComponentsInChildren(bones, true);
    ASSERT_FALSE(bones.empty());
    for (engine::Collider* c : bones) EXPECT_TRUE(c->Enabled());
    EXPECT_EQ((*recolorable)[0].baseColor, living);
    EXPECT_TRUE(e.Enabled());
    Frames(0.2f);
    EXPECT_EQ((*recolorable)[0].baseColor, e.deathGradient.Evaluate(1));
    EXPECT_FALSE(e.Enabled());
}

TEST_F(Enemies, AMeleeEnemyStrikesTheFirstMemberInRangeWithAlternatingHandsAndTheBlowHitsTwice) {
    Enemy& e = Melee({0, 0, 1.2f});
    auto* melee = e.Owner().GetComponent<MeleeEnemy>();
    Steps(1);
    ASSERT_TRUE(e.IsSeeingPlayer());
    const float before = crowd->Health();
    std::vector<bool> hands;
    bool attacking = false;
    for (int i = 0; i < 120; ++i) { // 2.4 s: the first blow, its end, the next attacks
        Steps(1);
        // Records a hand only on the step where an attack begins. The flag has already flipped by
        // then and names the hand of the following attack.
        if (melee->IsAttacking() && !attacking) hands.push_back(melee->IsRightHand());
        attacking = melee->IsAttacking();
    }
    ASSERT_GE(hands.size(), 2u);
    EXPECT_EQ(hands[0], true); // the first attack was the left one: the next is the right
    EXPECT_EQ(hands[1], false);
    ASSERT_TRUE(melee->Target());
    EXPECT_TRUE(melee->Target()->Owner().CompareTag("Player"));
    // Each landed blow takes damage twice: through the member and straight from the crowd.
    EXPECT_EQ(static_cast<int>(before - crowd->Health()) % static_cast<int>(2 * melee->damage), 0);
    // Needed beside the remainder check above, which would also pass if no blow had landed at all.
    EXPECT_LT(crowd->Health(), before);
}

TEST_F(Enemies, APackAroundASmallCrowdKillsItsMembersOneByOneAndTheCrowdDiesOnce) {
    std::vector<MeleeEnemy*> pack;
    // The yaws turn the pack inwards: 270 faces along -x from the right, 90 along +x from the
    // left, and 180 along -z from the front.
    for (Enemy* e : {&Melee({1.2f, 0, 0.5f}, 270), &Melee({-1.2f, 0, 0.5f}, 90), &Melee({0, 0, 1.4f}, 180)})
        pack.push_back(e->Owner().GetComponent<MeleeEnemy>());
    int deaths = 0;
    crowd->onDeath.Add([&] { ++deaths; });
    std::vector<size_t> sizes{crowd->CharacterAnimators().size()};
    // Ends at the crowd's death, or after 500 steps so that a fight without a result fails instead
    // of hanging.
    for (int i = 0; i < 500 && crowd->IsAlive(); ++i) {
        Steps(1);
        if (crowd->CharacterAnimators().size() != sizes.back()) sizes.push_back(crowd->CharacterAnimators().size());
    }
    EXPECT_FALSE(crowd->IsAlive());
    // The last member stays in the list when the crowd dies, so the sizes end at 1 and never reach
    // 0.
    EXPECT_EQ(sizes, (std::vector<size_t>{2, 1})); // one member fell first, then the crowd
    const int atDeath = deaths;                    // a blow that lands twice may raise it twice in its step
    EXPECT_GE(atDeath, 1);
    Steps(100);
    EXPECT_EQ(deaths, atDeath); // the pack relaxed: no blow after the crowd's death
    for (MeleeEnemy* m : pack) EXPECT_FALSE(m->Enabled());
}

struct RangeCase {
    float sqrAttackRange, distance;
    bool shoots;
};

TEST_F(Enemies, ARangedEnemyShootsOnlyWithinItsSquaredRangeAndStandsStillWhileShooting) {
    // The range is compared squared: 25 reaches 5 units, so 4.8 shoots and 5.5 does not, while 36
    // reaches 6 and covers 5.5. A range of 0 never shoots, even from 1.5 away.
    const RangeCase cases[] = {{0, 1.5f, false}, {25, 4.8f, true}, {25, 5.5f, false}, {36, 5.5f, true}};
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.sqrAttackRange);
        SCOPED_TRACE(c.distance);
        engine::SceneObject& o = engine::CopyDormant(*engine::Templates::Load("templates/EnemyRanged.json"));
        o.GetComponent<RangedEnemy>()->sqrAttackRange = c.sqrAttackRange;
        const Vec3 crowdAt = crowd->GetTransform().Position();
        o.GetTransform().SetPosition(crowdAt + Vec3(0, 0, c.distance));
        // Starts turned sideways to the crowd, so facing it later proves that the enemy turned.
        o.GetTransform().SetEulerAngles({0, 90, 0});
        engine::World::Get().Activate(o);
        auto* ranged = o.GetComponent<RangedEnemy>();
        Steps(3);
        EXPECT_EQ(ranged->IsAttacking(), c.shoots);
        if (c.shoots) { // no slide, and facing the crowd's reference point
            const Vec3 at = o.GetTransform().Position();
            Steps(5);
            EXPECT_LT(glm::distance(o.GetTransform().Position(), at), 1e-3f);
            const Vec3 toCrowd = glm::normalize(crowd->GetTransform().Position() - at);
            // A dot product above 0.99 allows about 8 degrees off the line to the crowd.
            EXPECT_GT(glm::dot(o.GetTransform().Forward(), toCrowd), 0.99f);
        }
        engine::World::Get().Destroy(o);
        Steps(1);
    }
}

// The enemy is moved away once its attack is under way and the blow is then landed by hand. Range
// is checked again at that moment, so neither of the blow's two shares of damage arrives.
TEST_F(Enemies, ABlowWithTheMemberOutOfRangeMissesEntirely) {
    Enemy& e = Melee({0, 0, 1.2f});
    auto* melee = e.Owner().GetComponent<MeleeEnemy>();
    for (int i = 0; i < 10 && !melee->IsAttacking(); ++i) Steps(1);
    ASSERT_TRUE(melee->IsAttacking());
    const float before = crowd->Health();
    e.GetTransform().SetPosition({0, 0, 6});
    melee->Hit();
    EXPECT_EQ(crowd->Health(), before);
}

// No step runs here, so the hook has not yet met the animator and holds no handler. Leaving the
// state makes it find the enemy on the animator's object.
TEST_F(Enemies, AttackEndLooksTheHandlerUpOnceAndEndsTheAttack) {
    Enemy& e = Melee({0, 0, 30});
    auto* melee = e.Owner().GetComponent<MeleeEnemy>();
    auto* animator = e.Owner().GetComponent<engine::Animator>();
    auto* hook = animator->GetStateHook<AttackEnd>(engine::Animator::StringToHash("Base.LeftAttack@Enemy"));
    ASSERT_TRUE(hook);
    EXPECT_EQ(hook->Handler(), nullptr);
    hook->OnStateExit(*animator, {}, 0);
    EXPECT_EQ(hook->Handler(), melee);
    EXPECT_FALSE(melee->IsAttacking());
}

// Any hit arms a barrel, even one of 0 damage, and at once it counts as dead and its collider is
// off. The barrels stand 9 apart, and each explosion arms the next.
TEST_F(Enemies, ABarrelArmsOnceExplodesADelayLaterAndChainsDelayApart) {
    BarrelController& first = Barrel({0, 0, 20});
    BarrelController& second = Barrel({0, 0, 29});
    BarrelController& third = Barrel({0, 0, 38});
    Enemy& near = Melee({3, 0, 29});
    first.TakeDamage(0);
    first.TakeDamage(5); // armed already: ignored
    EXPECT_FALSE(first.IsAlive());
    EXPECT_FALSE(first.Collider()->Enabled());
    std::vector<int> explodedAt(3, -1);
    // Fetched before anything explodes; a renderer being switched off is what marks the explosion,
    // and the loop keeps the first frame on which it is seen.
    const std::array<engine::MeshRenderer*, 3> renderers{first.renderer.Get(), second.renderer.Get(),
                                                         third.renderer.Get()};
    for (int frame = 1; frame <= 60; ++frame) {
        engine::World::Get().Tick(1.0 / 60);
        for (int i = 0; i < 3; ++i)
            if (explodedAt[static_cast<size_t>(i)] < 0 && !renderers[static_cast<size_t>(i)]->Enabled())
                explodedAt[static_cast<size_t>(i)] = frame;
    }
    // 0.125 s at 60 Hz: the eighth frame after arming, each barrel the next one's trigger.
    EXPECT_EQ(explodedAt, (std::vector<int>{8, 16, 24}));
    // It stands 3 from the second barrel and about 9.5 from the other two, since the square root
    // of 9 * 9 + 3 * 3 is 9.49.
    EXPECT_FALSE(near.Alive()); // in reach of all three: their damage adds up past its health
}

} // namespace
