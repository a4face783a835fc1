/*
 * Checks what the game reports when levels start and finish and when adverts are offered, started
 * or watched. Level calls on GameManager reach analytics through a live LvlEvents component, while
 * the advert tests call EventsManager directly. Either way the events go into an outbox and are
 * uploaded to a local collector, where their names, parameters and order are compared. The
 * fixture's clock stands still unless a test moves it, so reported times are exact.
 */
#include "Framework/Analytics/EventsManager.h"
#include "Framework/Analytics/LvlEvents.h"
#include "Game/GameManager.h"

#include "../engine/services/Collector.h"
#include "../support/TempDir.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/Analytics.h"
#include "engine/services/LocalClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

using engine::LocalClock;
using engine::test::Collector;
using Pelkor::Analytics::EventsManager;
using Pelkor::Analytics::LvlEvents;

namespace {

/// The game's SDK with its outbox in a temporary data directory, delivering to a local collector.
struct AnalyticsEvents : ::testing::Test {
    // Has to exist before Configure runs, because the outbox file is created inside it. Members
    // are destroyed after the destructor body, so the directory is still there when the outbox
    // closes.
    test::TempDir dir;
    Collector collector;
    engine::LogCapture log;

    AnalyticsEvents() {
        engine::AnalyticsSettings settings;
        settings.endpoint = collector.Endpoint();
        settings.uploadIntervalSeconds = 60; // only the uploads the game asks for
        engine::Analytics::Configure(settings);
        // Uploaded events carry this local time, which the first test looks for in the request
        // body.
        LocalClock::SetFixed(LocalClock::At(2024, 5, 1, 14, 3, 9));
    }
    ~AnalyticsEvents() override {
        engine::Analytics::Configure({}); // closes the outbox before its directory goes
        // The fixed clock is shared by the whole process, so it is handed back for the tests that
        // follow.
        LocalClock::UseSystem();
    }

    // Creating the component is enough to make it listen. Call this before the GameManager calls
    // that should be reported.
    LvlEvents& Listener() { return engine::SceneObject::Create("Analytics").AddComponent<LvlEvents>(); }

    /// Every event delivered, once `count` have arrived and the outbox is empty.
    std::vector<engine::test::ReceivedEvent> Delivered(size_t count) {
        // Waiting for an empty outbox as well as the count means a surplus event is delivered too
        // and fails the callers' exact size checks. A timeout does not stop the test here, so
        // callers assert the size before they index.
        EXPECT_TRUE(Collector::WaitFor(
            [&] { return collector.Events().size() >= count && engine::Analytics::Instance().PendingCount() == 0; }));
        return collector.Events();
    }
    std::vector<std::string> DumpLines() const {
        std::vector<std::string> lines;
        // rfind with position 0 matches only at the start of the text, so this keeps just the Info
        // lines that begin with the prefix.
        for (const auto& e : log.Entries())
            if (e.level == engine::LogLevel::Info && e.text.rfind("SendEvent: ", 0) == 0) lines.push_back(e.text);
        return lines;
    }
    // Moves the fixed clock without sleeping, so an hour costs no test time.
    static void After(double seconds) {
        LocalClock::Advance(std::chrono::duration_cast<LocalClock::Duration>(std::chrono::duration<double>(seconds)));
    }
};

TEST_F(AnalyticsEvents, TheFirstLevelStartIsReportedWithItsValuesAndDumpLine) {
    Listener();
    GameManager::LevelStarted(0);

    // In the dump line each key runs straight into its value and booleans are written True or
    // False, unlike the JSON below.
    EXPECT_EQ(DumpLines(), (std::vector<std::string>{"SendEvent:  level_number0 level_nameLevel_0 level_count0 "
                                                     "level_diffstandart level_loop1 level_randomFalse"}));
    auto events = Delivered(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "level_start");
    // Comparing the dumped text checks the order of the keys and the type of each value, not just
    // the values.
    EXPECT_EQ(events[0].params.dump(), R"({"level_number":0,"level_name":"Level_0","level_count":0,)"
                                       R"("level_diff":"standart","level_loop":1,"level_random":false})");
    EXPECT_NE(collector.Bodies()[0].find(R"("time":"2024-05-01T14:03:09.000")"), std::string::npos);
}

TEST_F(AnalyticsEvents, AWinAfterTwelvePointNineSecondsReportsTwelveWholeSeconds) {
    Listener();
    GameManager::LevelStarted(3);
    // Rounding to nearest would report 13; the fraction has to be cut off.
    After(12.9);
    GameManager::LevelFinished(true, 1, 3);

    auto lines = DumpLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1],
              "SendEvent:  level_number3 level_nameLevel_3 level_count3 level_diffstandart level_loop1 "
              "level_randomFalse resultWon time12 progress1");
    auto events = Delivered(2);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].name, "level_finish");
    EXPECT_EQ(events[1].params.dump(), R"({"level_number":3,"level_name":"Level_3","level_count":3,)"
                                       R"("level_diff":"standart","level_loop":1,"level_random":false,)"
                                       R"("result":"Won","time":12,"progress":1})");
}

TEST_F(AnalyticsEvents, LevelTimesAreWholeSecondsSinceTheLastStart) {
    struct Case {
        double seconds;
        bool won;
        int time;
        const char* result;
    };
    // The values sit just above or below a whole second: 0.999 gives 0, 59.99 gives 59, and 3600.5
    // gives 3600 with no wrap at the hour.
    const Case cases[] = {
        {0.0, false, 0, "Lost"}, {0.999, true, 0, "Won"}, {59.99, false, 59, "Lost"}, {3600.5, true, 3600, "Won"}};
    Listener();
    for (const Case& c : cases) {
        GameManager::LevelStarted(7);
        After(c.seconds);
        GameManager::LevelFinished(c.won, 4, 7);
    }
    auto events = Delivered(8);
    ASSERT_EQ(events.size(), 8u);
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Each case sends a start and then a finish, so the finish of case i is at 2 * i + 1; case
        // 2 is events[5].
        const auto& finish = events[2 * i + 1];
        SCOPED_TRACE(cases[i].seconds);
        EXPECT_EQ(finish.name, "level_finish");
        EXPECT_EQ(finish.params["time"], cases[i].time);
        EXPECT_EQ(finish.params["result"], cases[i].result);
        EXPECT_EQ(finish.params["progress"], 4);
    }
}

TEST_F(AnalyticsEvents, ARestartedLevelCountsFromItsNewStartAndAnEndWithoutAStartTakesNoTime) {
    Listener();
    After(100);
    // With no start to count from, the time is 0 and not the 100 seconds that have passed.
    GameManager::LevelFinished(true, 1, 0); // debug win while the menu is still open
    GameManager::LevelStarted(2);
    After(5);
    // The second start replaces the first, so the finish reports 3 seconds from 3.5; counting from
    // the first start would give 8.
    GameManager::LevelStarted(2); // the restart reloads the level and starts it again
    After(3.5);
    GameManager::LevelFinished(false, 0, 2);

    auto events = Delivered(4);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].name, "level_finish");
    EXPECT_EQ(events[0].params["time"], 0);
    EXPECT_EQ(events[3].params["time"], 3);
    EXPECT_EQ(events[3].params["result"], "Lost");
}

TEST_F(AnalyticsEvents, AdvertEventsCarryTheirKeysInOrderAndWriteNoDumpLine) {
    auto& events = EventsManager::Instance();
    events.SendAdsAvaliable(EventsManager::AdsType::rewarded, "shop", EventsManager::Available::not_available, true);
    // This call takes the connection before the result, but the delivered event lists result
    // first. The inter type is sent as interstitial.
    events.SendAdsStart(EventsManager::AdsType::inter, "level_end", false, EventsManager::Available::success);
    events.SendAdsWatch(EventsManager::AdsType::rewarded, "shop", true, "watched");

    EXPECT_TRUE(DumpLines().empty());
    auto delivered = Delivered(3);
    ASSERT_EQ(delivered.size(), 3u);
    EXPECT_EQ(delivered[0].name, "video_ads_available");
    EXPECT_EQ(delivered[0].params.dump(),
              R"({"ad_type":"rewarded","placement":"shop","result":"not_available","connection":true})");
    EXPECT_EQ(delivered[1].name, "video_ads_started");
    EXPECT_EQ(delivered[1].params.dump(),
              R"({"ad_type":"interstitial","placement":"level_end","result":"success","connection":false})");
    EXPECT_EQ(delivered[2].name, "video_ads_watch");
    EXPECT_EQ(delivered[2].params["result"], "watched");
}

TEST_F(AnalyticsEvents, ADestroyedListenerReportsNothingMore) {
    auto& listener = Listener();
    engine::World::Get().Destroy(listener);
    // Destroy is deferred, so this zero-length tick is what removes the listener before the level
    // calls.
    engine::World::Get().Tick(0);
    GameManager::LevelStarted(0);
    GameManager::LevelFinished(true, 1, 0);
    EXPECT_TRUE(DumpLines().empty());
    EXPECT_EQ(engine::Analytics::Instance().PendingCount(), 0);
}

TEST(AnalyticsOffline, EventsWaitInTheDeviceOutboxWithoutACollector) {
    test::TempDir dir;
    // Default settings name no endpoint, so both events stay in the outbox.
    engine::Analytics::Configure({});
    engine::SceneObject::Create("Analytics").AddComponent<LvlEvents>();
    GameManager::LevelStarted(0);
    GameManager::LevelFinished(false, 0, 0);
    EXPECT_EQ(engine::Analytics::Instance().PendingCount(), 2);
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / engine::Analytics::kOutboxFileName));
    engine::Analytics::Configure({}); // a later run finds them still there
    EXPECT_EQ(engine::Analytics::Instance().PendingCount(), 2);
    // The outbox was used again for the last count, so it is closed once more before dir is
    // removed.
    engine::Analytics::Configure({});
}

} // namespace
