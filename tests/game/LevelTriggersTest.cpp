// The finish zone and the rotation triggers, in a booted game with a level scene around them.
#include "GameFlowFixture.h"

#include "Runtime/LevelSystem/FinishTrigger.h"
#include "Runtime/LevelSystem/PlayerRotationTrigger.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"

#include <cmath>

using Ostrane::Runtime::LevelSystem::FinishTrigger;
using Ostrane::Runtime::LevelSystem::PlayerRotationTrigger;

namespace {

constexpr int kPlayerLayer = 8;

// Boots the game before the test body and counts wins through the static win event. A loss raises
// the same event with false and leaves the count alone.
struct LevelTriggers : test::GameFlow {
    int wins = 0;
    uint64_t token = 0;

    LevelTriggers() {
        Boot();
        token = GameManager::WinEvent.Add([this](bool win) { wins += win ? 1 : 0; });
    }
    // The event is static and outlives the fixture, while the handler holds this, so it must be
    // removed before the fixture is gone.
    ~LevelTriggers() override { GameManager::WinEvent.Remove(token); }

    void Steps(int n) {
        // Each tick lasts exactly one fixed step, so n ticks give n physics steps. The tests that
        // count errors per step depend on this.
        for (int i = 0; i < n; ++i) engine::World::Get().Tick(engine::Time::FixedDeltaTime());
    }

    /// A walker on the member layers: a character controller (the members' collider).
    engine::CharacterController& Walker(const char* name, const char* tag, engine::Vec3 at) {
        auto& o = engine::SceneObject::Create(name);
        o.SetTag(tag);
        o.SetLayer(kPlayerLayer);
        o.GetTransform().SetPosition(at);
        return o.AddComponent<engine::CharacterController>();
    }

    FinishTrigger& Finish(engine::Vec3 at) {
        auto& o = engine::SceneObject::Create("Finish");
        o.GetTransform().SetPosition(at);
        auto& finish = o.AddComponent<FinishTrigger>();
        // The mask has one bit for each layer: 1u << 8 is 256, which lets through layer 8 and
        // nothing else.
        finish.playerMask = {1u << kPlayerLayer};
        return finish;
    }
};

TEST_F(LevelTriggers, TheFirstMemberInsideTheFinishWinsOnceAndTheTriggerStopsLooking) {
    FinishTrigger& finish = Finish({0, 0, 20});
    LevelLoaded();
    // Five units short of the finish, so the first steps must find nobody.
    auto& member = Walker("Member", "Player", {0, 1, 15});
    Steps(2);
    EXPECT_EQ(wins, 0);

    member.GetTransform().SetPosition({0, 1, 19});
    Steps(1);
    EXPECT_EQ(wins, 1);
    EXPECT_TRUE(game->Won());
    EXPECT_EQ(game->Place(), 1);
    // The trigger turns itself off after the win, which is why the member can stay inside for 20
    // more steps without a second one.
    EXPECT_FALSE(finish.Enabled());

    Steps(20); // still inside: no second win
    EXPECT_EQ(wins, 1);
}

// Both walkers are on the player layer, so the mask passes both and only the tag tells them apart.
// The trigger judges the first one reported, so the crate hides the real member behind it, and
// three steps log three errors without a win.
TEST_F(LevelTriggers, ANonMemberReportedFirstIsAnErrorEveryStepAndNeverWins) {
    Finish({0, 0, 20});
    LevelLoaded();
    Walker("Crate", "Untagged", {0, 1, 20.5f}); // created first, so reported first
    Walker("Member", "Player", {0, 1, 19.5f});
    engine::LogCapture log;
    Steps(3);
    EXPECT_EQ(wins, 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Not a player on player's layer Crate"), 3);
}

// Loads the level in the constructor, so the crowd whose heading the turns change exists before a
// test places any trigger.
struct RotationTriggers : LevelTriggers {
    engine::Transform* crowd = nullptr;
    RotationTriggers() { crowd = &LevelLoaded().GetTransform(); }

    PlayerRotationTrigger& Turn(float angle, engine::Vec3 at) {
        auto& o = engine::SceneObject::Create("Turn");
        o.GetTransform().SetPosition(at);
        auto& volume = o.AddComponent<engine::BoxCollider>();
        // One unit deep: volumes at z 10 and z 14 end at 10.5 and begin at 13.5, so they are
        // entered one after the other.
        volume.SetSize({4, 2, 1});
        volume.SetTrigger(true);
        auto& turn = o.AddComponent<PlayerRotationTrigger>();
        turn.angle = angle;
        return turn;
    }
};

TEST_F(RotationTriggers, AMemberSetsTheCrowdHeadingOnceAndTheVolumeGoesOff) {
    crowd->SetEulerAngles({0, 30, 0});
    PlayerRotationTrigger& first = Turn(90, {0, 1, 10});
    PlayerRotationTrigger& second = Turn(90, {0, 1, 14});
    auto& member = Walker("Member", "Player", {0, 1, 10});
    Steps(1);
    EXPECT_NEAR(crowd->EulerAngles().y, 90, 1e-3f); // set to 90, not turned to 120
    EXPECT_FALSE(first.collider->Enabled());

    // The heading is already 90 here. The second turn leaves it at 90 rather than 180, yet still
    // fires and switches its volume off.
    member.GetTransform().SetPosition({0, 1, 14});
    Steps(1);
    EXPECT_NEAR(crowd->EulerAngles().y, 90, 1e-3f);
    EXPECT_FALSE(second.collider->Enabled());
}

TEST_F(RotationTriggers, ABystanderDoesNotFireATurn) {
    PlayerRotationTrigger& turn = Turn(90, {0, 1, 10});
    // Same layer and same collider as a member, only the tag differs. The volume stays on, ready
    // for a real member.
    Walker("Bystander", "Neutral", {0, 1, 10});
    Steps(3);
    EXPECT_NEAR(crowd->EulerAngles().y, 0, 1e-3f);
    EXPECT_TRUE(turn.collider->Enabled());
}

} // namespace
