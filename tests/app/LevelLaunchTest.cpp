// `posse --scene Level_2` and `posse --level N` on the real content: the game boots around the
// level, plays it, and the saved progress file is byte for byte what it was.
#include "../support/TempDir.h"

#include "Framework/PlayerStats/PlayerStatistics.h"
#include "Game/GameManager.h"
#include "app/posse/LevelLaunch.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Host.h"
#include "engine/services/KeyValueStore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using Pelkor::PlayerStats::PlayerStatistics;

namespace {

std::string Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct LevelLaunch : ::testing::Test {
    test::TempDir dir;
    std::filesystem::path saved = dir / engine::KeyValueStore::kDeviceFileName;

    /// A saved game at level 1 (counted from 0) with money and vibration off, closed cleanly.
    void SaveProgress() {
        engine::KeyValueStore store(saved);
        store.SetString(PlayerStatistics::DataKey, R"({"level":1,"totalStars":3,"money":42,"lastEarned":0,"keys":1})");
        store.SetInt(GameManager::vibrationKey, 0);
    }

    /// Boots like `posse --headless` with the given choice, runs two seconds and quits cleanly.
    template <class Check> void Run(engine::HostOptions options, Check check) {
        options.headless = true;
        options.quiet = true;
        options.contentDir = POSSE_CONTENT_DIR;
        options.dataDir = dir.Path().string();
        options.prepareBoot = posse::PrepareLevelLaunch;
        engine::Host host(options);
        ASSERT_TRUE(host.Boot());
        for (int i = 0; i < 120; ++i) host.Frame(engine::Host::FixedFrameSeconds());
        check();
        host.Shutdown();
    }
};

TEST_F(LevelLaunch, ALevelSceneBootsTheGameAroundItOnACopyOfTheSavedProgress) {
    SaveProgress();
    const std::string before = Bytes(saved);
    engine::LogCapture log;
    engine::HostOptions options;
    options.scene = "Level_3";
    Run(options, [&] {
        EXPECT_TRUE(log.Contains("Booted scene 'Boot'"));
        EXPECT_TRUE(log.Contains("Loading level scene 'Level_3'"));
        EXPECT_EQ(PlayerStatistics::Level(), 2);
        EXPECT_EQ(PlayerStatistics::Money(), 42); // the rest of the progress is the saved one
        ASSERT_TRUE(GameManager::Instance());
        EXPECT_FALSE(GameManager::Instance()->VibrationEnabled());
        // The level flow saves as usual within the run.
        GameManager::Instance()->GoToResult(true, 1);
        GameManager::Instance()->SetVibrationEnabled(true);
        EXPECT_EQ(PlayerStatistics::Level(), 3);
    });
    EXPECT_EQ(Bytes(saved), before);
    EXPECT_FALSE(std::filesystem::exists(dir / "device_store.db-wal"));
}

TEST_F(LevelLaunch, ALevelNumberPlaysThatLevelAndLoopsPastTheEndOfTheList) {
    struct Case {
        int level;
        const char* scene;
    };
    // The list holds twelve levels and loops from the fourth.
    for (const Case& c : {Case{1, "Level_1"}, Case{12, "Level_12"}, Case{13, "Level_4"}, Case{22, "Level_4"}}) {
        engine::ResetRegistry::ResetAll();
        engine::DataDirectory::Set(dir.Path());
        engine::LogCapture log;
        engine::HostOptions options;
        options.level = c.level;
        Run(options, [&] {
            EXPECT_TRUE(log.Contains(fmt::format("Loading level scene '{}'", c.scene))) << c.level;
            EXPECT_EQ(PlayerStatistics::Level(), c.level - 1);
        });
    }
    // No saved game existed and none was written.
    EXPECT_FALSE(std::filesystem::exists(saved));
}

TEST_F(LevelLaunch, ASceneThatIsNoLevelBootsOnItsOwnAndSavesAsAlways) {
    engine::LogCapture log;
    engine::HostOptions options;
    options.scene = "Dev";
    Run(options, [&] {
        EXPECT_TRUE(log.Contains("Booted scene 'Dev'"));
        EXPECT_FALSE(log.Contains("Loading level scene"));
        engine::KeyValueStore::Device().SetInt("probe", 1);
    });
    engine::KeyValueStore reopened(saved);
    EXPECT_EQ(reopened.GetInt("probe"), 1);
}

} // namespace

TEST(LevelList, OneThatCannotBePlayedThroughFailsTheBoot) {
    // The real content with another level list: once noticed only when play reached the bad entry.
    test::TempDir dir;
    const auto root = dir / "content";
    std::filesystem::create_directories(root / "data");
    for (const auto& entry : std::filesystem::directory_iterator(POSSE_CONTENT_DIR))
        if (entry.path().filename() != "data")
            std::filesystem::create_symlink(entry.path(), root / entry.path().filename());
    const std::string level = R"({"type": "Pelkor.Core.Levels.LevelsSetting", "fields": {"sceneName": "Level_1"}})";
    struct Case {
        std::string levels;
        const char* message;
    } cases[] = {
        {R"("loopOffset": 0, "_levels": [])", "data/Levels.json: the level list is empty"},
        {R"("loopOffset": 2, "_levels": [)" + level + "," + level + "]",
         "data/Levels.json: loopOffset 2 is outside the list (0 to 1)"},
        {R"("loopOffset": -1, "_levels": [)" + level + "]",
         "data/Levels.json: loopOffset -1 is outside the list (0 to 0)"},
    };
    for (const Case& c : cases) {
        engine::ResetRegistry::ResetAll(); // the list is an asset, loaded once per process
        std::ofstream(root / "data" / "Levels.json")
            << R"({"type": "Pelkor.Core.Levels.LevelsData", "fields": {)" << c.levels << "}}";
        engine::HostOptions options;
        options.headless = true;
        options.frames = 5;
        options.contentDir = root.string();
        options.dataDir = (dir / "data-dir").string();
        options.prepareBoot = posse::PrepareLevelLaunch;
        engine::LogCapture log;
        EXPECT_NE(engine::RunHeadless(options), 0) << c.message;
        EXPECT_TRUE(log.Contains(c.message)) << c.message;
    }
}
