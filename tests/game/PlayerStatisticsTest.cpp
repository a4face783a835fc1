/*
 * Checks the saved player record from its stored text to the values and events the game sees. A
 * test puts text in the device store, calls the static statistics functions, then compares values,
 * the text written back, log lines and raised events. The record is loaded by the first such call,
 * so the stored text must be in place before it. Because the statistics are static, loops that
 * load several records reset the registry and take a new directory for each row.
 */
#include "Framework/PlayerStats/PlayerStatistics.h"

#include "../support/TempDir.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/services/KeyValueStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using engine::KeyValueStore;
using engine::LogCapture;
using engine::LogLevel;
using Pelkor::PlayerStats::PlayerStatistics;

namespace {
// The directory is a member, so it is made before the test body runs and removed after it.
struct Progress : ::testing::Test {
    test::TempDir dir;
    // The default text makes a missing key differ from a key stored with an empty string.
    std::string Stored() { return KeyValueStore::Device().GetString("PlayerData", "<absent>"); }
};
} // namespace

TEST_F(Progress, FirstRunStartsANewGameAndStoresTheEmptyRecordAtOnce) {
    LogCapture log;
    // This read is what loads the record. With nothing stored it starts a new game and writes the
    // zeros, with no separate save call.
    EXPECT_EQ(PlayerStatistics::Level(), 0);
    EXPECT_EQ(log.Count(LogLevel::Info, "NEW GAME STARTED"), 1);
    EXPECT_EQ(Stored(), R"({"level":0,"totalStars":0,"money":0,"lastEarned":0,"keys":0})");
    PlayerStatistics::UpLevel();
    PlayerStatistics::UpLevel();
    // Searching backwards from position 0 can only match at the start, so this is a test for a
    // prefix. It shows that raising the level also saves.
    EXPECT_EQ(Stored().rfind(R"({"level":2,)", 0), 0u);
}

TEST_F(Progress, PartialRecordLoadsWithZerosAndIsRewrittenWhole) {
    KeyValueStore::Device().SetString("PlayerData", R"({"level":7})");
    LogCapture log;
    // A record with fields left out is still a record: the missing ones become 0, no new game is
    // announced, and the read alone writes the full text back.
    EXPECT_EQ(PlayerStatistics::Level(), 7);
    EXPECT_EQ(PlayerStatistics::Money(), 0);
    EXPECT_EQ(log.Count(LogLevel::Info, "NEW GAME STARTED"), 0);
    EXPECT_EQ(Stored(), R"({"level":7,"totalStars":0,"money":0,"lastEarned":0,"keys":0})");
}

TEST_F(Progress, UnreadableTextIsKeptAsABackupAndANewGameStarts) {
    KeyValueStore::Device().SetString("PlayerData", "{not json");
    LogCapture log;
    EXPECT_EQ(PlayerStatistics::Level(), 0);
    // The text cannot be parsed at all, so nothing can be kept from it. The player gets a warning
    // in the log and a new game, and the old text moves to the backup key.
    EXPECT_EQ(log.Count(LogLevel::Warning, "PlayerData"), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "NEW GAME STARTED"), 1);
    EXPECT_EQ(KeyValueStore::Device().GetString("PlayerData.unreadable"), "{not json");
}

TEST(ProgressRecord, AWronglyTypedFieldReadsAsZeroWithAWarningAndTheOthersKeepTheirValues) {
    struct Case {
        const char* stored;
        const char* loaded;     // the record written back whole
        const char* unreadable; // the field warned about, or nullptr
    };
    // A whole number written as 3.0 is accepted, while 3.5, text, null and lists are dropped one
    // field at a time. 4294967296 is 2 to the power 32, whose low 32 bits are all zero, so a
    // silent wrap would also read as 0; the warning is what tells the two apart. A level of -2.0
    // is readable and is raised to 0, so it leaves no backup.
    const Case cases[] = {
        {R"({"level":3.0,"money":5})", R"({"level":3,"totalStars":0,"money":5,"lastEarned":0,"keys":0})", nullptr},
        {R"({"level":-2.0,"money":5})", R"({"level":0,"totalStars":0,"money":5,"lastEarned":0,"keys":0})", nullptr},
        {R"({"level":"3","money":5})", R"({"level":0,"totalStars":0,"money":5,"lastEarned":0,"keys":0})", "level"},
        {R"({"level":3,"keys":null})", R"({"level":3,"totalStars":0,"money":0,"lastEarned":0,"keys":0})", "keys"},
        {R"({"level":3.5,"keys":2})", R"({"level":0,"totalStars":0,"money":0,"lastEarned":0,"keys":2})", "level"},
        {R"({"level":3,"money":1e10})", R"({"level":3,"totalStars":0,"money":0,"lastEarned":0,"keys":0})", "money"},
        {R"({"level":3,"money":4294967296})", R"({"level":3,"totalStars":0,"money":0,"lastEarned":0,"keys":0})",
         "money"},
        {R"({"level":4,"totalStars":[1],"money":9,"lastEarned":2,"keys":1})",
         R"({"level":4,"totalStars":0,"money":9,"lastEarned":2,"keys":1})", "totalStars"},
    };
    for (const Case& c : cases) {
        // Drops the record loaded for the previous row; without it the next read would not look at
        // the new text.
        engine::ResetRegistry::ResetAll();
        test::TempDir dir;
        auto& store = KeyValueStore::Device();
        store.SetString("PlayerData", c.stored);
        LogCapture log;
        // Called only to make the record load; the value is checked through the text written back.
        PlayerStatistics::Level();
        EXPECT_EQ(log.Count(LogLevel::Info, "NEW GAME STARTED"), 0) << c.stored;
        EXPECT_EQ(store.GetString("PlayerData"), c.loaded) << c.stored;
        const bool warned = c.unreadable != nullptr;
        // A row without a dropped field looks for the word "unreadable" instead of a field name,
        // so a warning about a negative level does not count against it.
        EXPECT_EQ(log.Count(LogLevel::Warning, warned ? c.unreadable : "unreadable"), warned ? 1 : 0) << c.stored;
        // The original text stays readable under the backup key whenever a value was dropped.
        EXPECT_EQ(store.GetString("PlayerData.unreadable", "<none>"), warned ? c.stored : "<none>") << c.stored;
    }
}

TEST_F(Progress, KeysStayBetweenZeroAndThree) {
    std::vector<int> raised;
    PlayerStatistics::KeyUpdated().Add([&](int k) { raised.push_back(k); });
    // With no keys the removal is refused: it returns false and raises no event.
    EXPECT_FALSE(PlayerStatistics::RemoveKey());
    EXPECT_TRUE(raised.empty());
    LogCapture log;
    for (int i = 0; i < 4; ++i) PlayerStatistics::AddKey();
    EXPECT_EQ(PlayerStatistics::Keys(), 3);
    // The event carries the new count. The fourth key goes past the limit of 3 and is ignored, so
    // it adds neither an event nor a log line.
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
    // The event carries the change, not the balance: 20 here, while the balance is 120.
    EXPECT_EQ(raised.back().first, 20);
    EXPECT_EQ(raised.back().second, engine::Vec3(1, 2, 3));
    PlayerStatistics::RemoveMoney(125);
    EXPECT_EQ(PlayerStatistics::Money(), 0);
    // Only 120 was there to take, but the event reports the full amount asked for. The balance
    // stops at 0, and a removal does not touch the last earned amount.
    EXPECT_EQ(raised.back().first, -125);
    EXPECT_EQ(raised.back().second, engine::Vec3(0));
    EXPECT_EQ(PlayerStatistics::LastEarned(), 20);
}

TEST_F(Progress, StarsAddUpAndReset) {
    PlayerStatistics::AddStars(5);
    EXPECT_EQ(PlayerStatistics::TotalStars(), 5);
    PlayerStatistics::ResetStars();
    EXPECT_EQ(PlayerStatistics::TotalStars(), 0);
}

// Each row stores one extreme value, makes one call and reads one result. Sums stop at the ends of
// the int range, where plain int arithmetic would overflow.
TEST(ProgressExtremes, ArithmeticSaturatesInsteadOfWrapping) {
    using P = PlayerStatistics;
    constexpr int kMax = INT32_MAX, kMin = INT32_MIN;
    struct Case {
        const char* what;
        const char* stored;
        std::function<void()> act;
        int (*read)();
        int expected;
    };
    // Taking 2147483647 from -2 gives -2147483649, which would wrap to a large positive sum; held
    // at the smallest int and then floored, it is 0. The floor belongs to removal only, since
    // adding a negative amount may leave a debt. Removing the smallest int adds 2147483648, one
    // more than fits, so the result is the largest. Key counts already outside 0 to 3 are left as
    // they are.
    const Case cases[] = {
        {"a level past the largest", R"({"level":2147483647})", [] { P::UpLevel(); }, &P::Level, kMax},
        {"money past the largest", R"({"money":2147483647})", [] { P::AddMoney(1, {}); }, &P::Money, kMax},
        {"money below the smallest", R"({"money":-1})", [] { P::AddMoney(kMin, {}); }, &P::Money, kMin},
        {"removing the smallest amount", R"({"money":0})", [] { P::RemoveMoney(kMin); }, &P::Money, kMax},
        {"removing the largest amount from a debt", R"({"money":-2})", [] { P::RemoveMoney(kMax); }, &P::Money, 0},
        {"stars past the largest", R"({"totalStars":2147483647})", [] { P::AddStars(1); }, &P::TotalStars, kMax},
        {"stars below the smallest", R"({"totalStars":-1})", [] { P::AddStars(kMin); }, &P::TotalStars, kMin},
        {"a key over the largest count", R"({"keys":2147483647})", [] { P::AddKey(); }, &P::Keys, kMax},
        {"a key taken from the smallest count", R"({"keys":-2147483648})", [] { EXPECT_FALSE(P::RemoveKey()); },
         &P::Keys, kMin},
    };
    for (const Case& c : cases) {
        engine::ResetRegistry::ResetAll();
        test::TempDir dir;
        KeyValueStore::Device().SetString("PlayerData", c.stored);
        // The call under test also loads the record, so its text has to be stored first.
        c.act();
        EXPECT_EQ(c.read(), c.expected) << c.what;
    }
}

TEST(ProgressExtremes, MoneysRemovalEventCarriesTheNegatedAmountSaturated) {
    test::TempDir dir;
    std::vector<int> raised;
    PlayerStatistics::MoneyUpdated().Add([&](int m, engine::Vec3) { raised.push_back(m); });
    PlayerStatistics::RemoveMoney(INT32_MIN);
    PlayerStatistics::RemoveMoney(INT32_MAX);
    // The smallest int has no positive counterpart, so its negation is held at the largest.
    // Negating the largest gives -2147483647, which fits.
    EXPECT_EQ(raised, (std::vector<int>{INT32_MAX, -INT32_MAX}));
}

TEST(ProgressExtremes, AStoredNegativeLevelLoadsAsZeroWithAWarning) {
    struct Case {
        const char* stored;
        int level, warnings;
    };
    // The first two rows lie below 0 and are raised to it with one warning; 0 and the largest int
    // are valid and load quietly. The money of 7 shows that correcting the level leaves the other
    // fields alone.
    const Case cases[] = {{R"({"level":-1,"money":7})", 0, 1},
                          {R"({"level":-2147483648,"money":7})", 0, 1},
                          {R"({"level":0,"money":7})", 0, 0},
                          {R"({"level":2147483647,"money":7})", INT32_MAX, 0}};
    for (const Case& c : cases) {
        engine::ResetRegistry::ResetAll();
        test::TempDir dir;
        KeyValueStore::Device().SetString("PlayerData", c.stored);
        LogCapture log;
        EXPECT_EQ(PlayerStatistics::Level(), c.level) << c.stored;
        EXPECT_EQ(PlayerStatistics::Money(), 7) << c.stored;
        EXPECT_EQ(log.Count(LogLevel::Warning, "level"), c.warnings) << c.stored;
        const std::string record = KeyValueStore::Device().GetString("PlayerData");
        // The corrected level must also reach the store. The comma closes the number, so a level
        // of 1 could not pass for 10.
        EXPECT_EQ(record.rfind("{\"level\":" + std::to_string(c.level) + ",", 0), 0u) << record;
    }
}
