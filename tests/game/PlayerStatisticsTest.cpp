#include "Framework/PlayerStats/PlayerStatistics.h"

#include "../support/TempDir.h"
#include "engine/core/Log.h"
#include "engine/services/KeyValueStore.h"

#include <gtest/gtest.h>

using Pelkor::PlayerStats::PlayerStatistics;
using engine::KeyValueStore;
using engine::LogCapture;
using engine::LogLevel;

namespace {
struct Progress : ::testing::Test {
    test::TempDir dir;
    std::string Stored() { return KeyValueStore::Device().GetString("PlayerData", "<absent>"); }
};
} // namespace

TEST_F(Progress, FirstRunStartsANewGameAndStoresTheEmptyRecordAtOnce) {
    LogCapture log;
    EXPECT_EQ(PlayerStatistics::Level(), 0);
    EXPECT_EQ(log.Count(LogLevel::Info, "NEW GAME STARTED"), 1);
    EXPECT_EQ(Stored(), R"({"level":0,"totalStars":0,"money":0,"lastEarned":0,"keys":0})");
    PlayerStatistics::UpLevel();
    PlayerStatistics::UpLevel();
    EXPECT_EQ(Stored().rfind(R"({"level":2,)", 0), 0u);
}

TEST_F(Progress, PartialRecordLoadsWithZerosAndIsRewrittenWhole) {
    KeyValueStore::Device().SetString("PlayerData", R"({"level":7})");
    LogCapture log;
    EXPECT_EQ(PlayerStatistics::Level(), 7);
    EXPECT_EQ(PlayerStatistics::Money(), 0);
    EXPECT_EQ(log.Count(LogLevel::Info, "NEW GAME STARTED"), 0);
    EXPECT_EQ(Stored(), R"({"level":7,"totalStars":0,"money":0,"lastEarned":0,"keys":0})");
}

TEST_F(Progress, UnreadableTextIsKeptAsABackupAndANewGameStarts) {
    KeyValueStore::Device().SetString("PlayerData", "{not json");
    LogCapture log;
    EXPECT_EQ(PlayerStatistics::Level(), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning, "PlayerData"), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "NEW GAME STARTED"), 1);
    EXPECT_EQ(KeyValueStore::Device().GetString("PlayerData.unreadable"), "{not json");
}

TEST_F(Progress, KeysStayBetweenZeroAndThree) {
    std::vector<int> raised;
    PlayerStatistics::KeyUpdated().Add([&](int k) { raised.push_back(k); });
    EXPECT_FALSE(PlayerStatistics::RemoveKey());
    EXPECT_TRUE(raised.empty());
    LogCapture log;
    for (int i = 0; i < 4; ++i) PlayerStatistics::AddKey();
    EXPECT_EQ(PlayerStatistics::Keys(), 3);
    EXPECT_EQ(raised, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(log.Count(LogLevel::Info, "key++ = 3"), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "key++ = "), 3);
    EXPECT_TRUE(PlayerStatistics::RemoveKey());
    EXPECT_EQ(raised.back(), 2);
}

TEST_F(Progress, MoneyIsAddedReportedAndFlooredOnRemoval) {
    std::vector<std::pair<int, engine::Vec3>> raised;
    PlayerStatistics::MoneyUpdated().Add([&](int m, engine::Vec3 p) { raised.push_back({m, p}); });
    PlayerStatistics::AddMoney(100, {0, 0, 0});
    PlayerStatistics::AddMoney(20, {1, 2, 3});
    EXPECT_EQ(PlayerStatistics::Money(), 120);
    EXPECT_EQ(PlayerStatistics::LastEarned(), 20);
    EXPECT_EQ(raised.back().first, 20);
    EXPECT_EQ(raised.back().second, engine::Vec3(1, 2, 3));
    PlayerStatistics::RemoveMoney(125);
    EXPECT_EQ(PlayerStatistics::Money(), 0);
    EXPECT_EQ(raised.back().first, -125);
    EXPECT_EQ(raised.back().second, engine::Vec3(0));
    EXPECT_EQ(PlayerStatistics::LastEarned(), 20);
}

TEST_F(Progress, StarsAndWrappingArithmetic) {
    PlayerStatistics::AddStars(5);
    EXPECT_EQ(PlayerStatistics::TotalStars(), 5);
    PlayerStatistics::ResetStars();
    EXPECT_EQ(PlayerStatistics::TotalStars(), 0);
    PlayerStatistics::AddMoney(INT32_MAX, {});
    PlayerStatistics::AddMoney(1, {});
    EXPECT_EQ(PlayerStatistics::Money(), INT32_MIN);  // wraps, never undefined
}
