/*
 * Fires player and enemy weapons in a small combat scene and follows their bullets from the muzzle
 * back to the pool. SendDamage takes a bullet from the weapon's queue and Current gives access to
 * it; the steps then fly it until it hits or uses up its range, after which it can be fired again.
 * With its queue empty, the player's weapon makes a copy, while the enemy's skips the shot. Tests
 * that need a special flight change its values between the shot and the first step.
 */
#include "CombatFixture.h"

#include "Runtime/WeaponSystem/Bullet.h"
#include "Runtime/WeaponSystem/DualWeapon.h"
#include "Runtime/WeaponSystem/EnemyBullet.h"
#include "Runtime/WeaponSystem/EnemyWeapon.h"

#include "engine/core/Log.h"

#include <glm/gtx/norm.hpp>

using engine::Vec3;
using namespace Ostrane::Runtime::WeaponSystem;
using test::Dummy;

namespace {

struct Weapons : test::CombatFixture {
    Character* crowd = nullptr;
    CharacterAnimator* main = nullptr;
    DualWeapon* weapon = nullptr;

    void SetUp() override {
        crowd = &MakeCrowd(1);
        main = crowd->CharacterAnimators()[0].Get();
        weapon = main->Owner().GetComponent<DualWeapon>();
        ASSERT_TRUE(weapon);
    }
    /// Fires the weapon's next bullet from `from`, flying along +Z.
    Bullet& Launch(Vec3 from) {
        // The shot starts at a muzzle, so position and rotation are overwritten afterwards. The
        // identity rotation faces +Z, and shootPosition moves along so that the range counts from
        // the new start.
        weapon->SendDamage();
        Bullet& b = *weapon->Current();
        b.GetTransform().SetPositionAndRotation(from, engine::Quat(1, 0, 0, 0));
        b.flight.shootPosition = from;
        return b;
    }
    // Counts steps until the bullet is back, or gives -1 at the limit, so a bullet that never
    // returns fails the comparison and doesn't hang the test.
    int StepsUntilIdle(Bullet& b, int limit = 200) {
        for (int i = 1; i <= limit; ++i) {
            Steps(1);
            if (b.isInPool()) return i;
        }
        return -1;
    }
};

TEST_F(Weapons, EachShotLeavesTheMuzzleOfTheHandWhoseAttackPlays) {
    for (int shot = 0; shot < 3; ++shot) {
        main->AnimateShoot(*weapon); // starts the attack of the current hand and flips the flag
        // Read after the flip, so it already names the next hand: true means that the left hand is
        // attacking now.
        const bool rightFlag = main->IsRightHand();
        weapon->SendDamage();
        const Vec3 muzzle = (rightFlag ? weapon->left : weapon->right)->Position();
        EXPECT_LT(glm::distance(weapon->Current()->GetTransform().Position(), muzzle), 1e-4f) << shot;
        EXPECT_FALSE(weapon->Current()->isInPool());
    }
}

TEST_F(Weapons, ADryQueueLogsAndGrowsByOneCopyOnlyWhileEveryBulletFlies) {
    engine::LogCapture log;
    const size_t authored = weapon->pool.size();
    ASSERT_EQ(weapon->QueuedCount(), authored);
    for (size_t i = 0; i < authored; ++i) weapon->SendDamage();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    weapon->SendDamage(); // every authored bullet is in flight
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Empty bullet queue at Main, count " + std::to_string(authored)), 1);
    Bullet* copy = weapon->Current();
    ASSERT_TRUE(copy);
    // The copy must know its weapon in order to come back to this queue, which is then one longer
    // for good.
    EXPECT_EQ(copy->OwnerWeapon(), weapon);
    Steps(60); // all of them back
    EXPECT_EQ(weapon->QueuedCount(), authored + 1);
    for (size_t i = 0; i < authored + 1; ++i) weapon->SendDamage();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1); // the copy circulates; nothing else is made
}

TEST_F(Weapons, ABulletThatHitsNothingIsBackAfterItsRangeAndKeepsItsDirection) {
    Bullet& b = Launch({0, 1, 0});
    b.flight.speed = 10; // 0.2 a step: a range of 6.9 is used up on the 35th, at 7
    // Kept squared: 34 steps reach 6.8, or 46.24, still under 47.61, and the next reaches 7, or
    // 49.
    b.flight.sqrRange = 6.9f * 6.9f;
    EXPECT_EQ(StepsUntilIdle(b), 35);
    EXPECT_NEAR(b.GetTransform().Position().z, 7, 1e-3f);
    EXPECT_FALSE(b.Enabled());
    // An idle bullet hangs under its weapon again and is disabled.
    EXPECT_EQ(b.GetTransform().Parent(), &weapon->GetTransform());
}

// One pair of spheres and the index of the one that must be hit; creation order is part of each
// case.
struct NearestCase {
    const char* name;
    Vec3 first, second;
    int hit; // 0: first created, 1: second
};

TEST_F(Weapons, TheNearestOriginInTheStepsCapsuleTakesTheHitAndTiesKeepTheEarlier) {
    // From the bullet's start, (0.35, 0.45) is about 0.570 away and beats 0.6 straight ahead,
    // whichever was created first. The last pair is 0.5 away on both sides, so creation order
    // decides.
    const NearestCase cases[] = {
        {"nearer created second", {0, 1, 0.6f}, {0.35f, 1, 0.45f}, 1},
        {"nearer created first", {0.35f, 1, 0.45f}, {0, 1, 0.6f}, 0},
        {"equal distances", {0.3f, 1, 0.4f}, {-0.3f, 1, 0.4f}, 0},
    };
    for (const NearestCase& c : cases) {
        SCOPED_TRACE(c.name);
        Dummy* a = Sphere(c.first, 0.3f);
        Dummy* b = Sphere(c.second, 0.3f);
        Bullet& bullet = Launch({0, 1, 0});
        Steps(1);
        EXPECT_TRUE(bullet.isInPool()); // hit on its first step
        EXPECT_EQ(a->taken, c.hit == 0 ? bullet.flight.damage : 0);
        EXPECT_EQ(b->taken, c.hit == 1 ? bullet.flight.damage : 0);
        // Both spheres go before the next case, or they would take its hit.
        engine::World::Get().Destroy(a->Owner());
        engine::World::Get().Destroy(b->Owner());
        Steps(1);
    }
}

TEST_F(Weapons, AColliderWithoutADamageableOnTheEnemyLayersIsPassedBy) {
    // Stands right in the flight path but can't take damage, so the bullet must go on to the one
    // behind it.
    Sphere({0, 1, 0.4f}, 0.3f, false);
    Dummy* behind = Sphere({0, 1, 2.5f}, 0.3f);
    Bullet& b = Launch({0, 1, 0});
    Steps(3);
    EXPECT_FALSE(b.isInPool());
    EXPECT_GT(b.GetTransform().Position().z, 0.5f);
    Steps(10);
    EXPECT_EQ(behind->taken, b.flight.damage);
}

TEST_F(Weapons, EnemyBulletsHurtOnlyPlayersAndPassANearerBystander) {
    Enemy& shooter = Ranged({0, 0, 6});
    auto* gun = shooter.Owner().GetComponent<EnemyWeapon>();
    ASSERT_TRUE(gun);
    // Stands halfway between the shooter and the crowd, so the bullet comes to it first.
    CharacterAnimator& bystander = MakeBystander({0, 0, 3});
    Steps(1);
    ASSERT_TRUE(bystander.Owner().CompareTag("Neutral"));
    const float before = crowd->Health();
    gun->SendDamage();
    EnemyBullet* b = gun->Current();
    ASSERT_TRUE(b);
    for (int i = 0; i < 60 && !b->isInPool(); ++i) Steps(1);
    // The loop also ends after 60 steps, so this tells a real return from running out of steps.
    EXPECT_TRUE(b->isInPool());
    EXPECT_EQ(crowd->Health(), before - b->flight.damage); // once, through the member, not the bystander
}

TEST_F(Weapons, AnEnemyShotWhileEveryBulletFliesIsSkippedWithAWarningNamingTheEnemy) {
    Enemy& shooter = Ranged({0, 0, 6});
    auto* gun = shooter.Owner().GetComponent<EnemyWeapon>();
    engine::LogCapture log;
    const size_t authored = gun->pool.size();
    // No step runs between the shots, so no bullet can come back and only the last shot finds the
    // queue empty.
    for (size_t i = 0; i < authored + 1; ++i) gun->SendDamage();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "EnemyRanged"), 1);
    EXPECT_EQ(gun->QueuedCount(), 0u);
    Steps(60);
    EXPECT_EQ(gun->QueuedCount(), authored); // all back, none made or lost
}

} // namespace
