// The bot on the real content: it starts play by tapping the start menu and walks the crowd up the
// road by dragging the touch pad, recruiting the bystanders on the way, through the pointer input
// alone.
#include "../support/TempDir.h"

#include "Game/GameManager.h"
#include "Game/LevelBuilder.h"
#include "Input/TouchPad.h"
#include "app/posse/Bot.h"
#include "app/posse/LevelLaunch.h"

#include "engine/core/World.h"
#include "engine/platform/Host.h"

#include <gtest/gtest.h>

namespace {

TEST(Bot, TapsTheMenuAndDrivesTheCrowdUpTheRoadThroughTheTouchPad) {
    test::TempDir dir;
    posse::Bot bot(0);
    engine::HostOptions options;
    options.headless = true;
    options.quiet = true;
    options.contentDir = POSSE_CONTENT_DIR;
    options.dataDir = dir.Path().string();
    options.prepareBoot = posse::PrepareLevelLaunch;
    options.beforeFrame = [&](double elapsed) { return bot.Step(elapsed); };
    engine::Host host(options);
    ASSERT_TRUE(host.Boot());

    float startZ = 0;
    bool dragged = false;
    for (int i = 0; i < 20 * 60; ++i) {
        host.Frame(engine::Host::FixedFrameSeconds());
        auto* crowd = LevelBuilder::Instance() ? LevelBuilder::Instance()->Character().Get() : nullptr;
        if (crowd && i == 60) startZ = crowd->GetTransform().Position().z;
        for (auto& scene : engine::World::Get().Scenes())
            for (auto* root : scene->Roots())
                if (auto* pad = root->GetComponentInChildren<TouchPad>(); pad && pad->Dragging()) dragged = true;
    }
    ASSERT_TRUE(GameManager::Instance());
    EXPECT_EQ(GameManager::Instance()->State(), GameManager::LevelState::Playing); // the menu tap started it
    ASSERT_EQ(bot.Records().size(), 1u);
    EXPECT_EQ(bot.Records()[0].level, 1);
    EXPECT_TRUE(dragged);
    EXPECT_GT(bot.Records()[0].shotsFired, 0); // the first fight comes before twenty seconds
    auto* crowd = LevelBuilder::Instance()->Character().Get();
    ASSERT_TRUE(crowd);
    EXPECT_GT(crowd->GetTransform().Position().z - startZ, 15.0f);
    EXPECT_GT(crowd->CharacterAnimators().size(), 3u); // recruits on the way
    // The level still runs: its row shows the figures so far, not zeros.
    const posse::LevelRecord& row = bot.Records()[0];
    EXPECT_FALSE(row.ended);
    EXPECT_GT(row.seconds, 10.0);
    EXPECT_EQ(row.membersAtEnd, static_cast<int>(crowd->CharacterAnimators().size()));
    EXPECT_GE(row.recruited, row.membersAtEnd - row.membersAtStart); // fewer only if some fell
    EXPECT_GT(row.recruited, 0);
    host.Shutdown();
}

} // namespace
