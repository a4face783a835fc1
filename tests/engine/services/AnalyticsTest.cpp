/*
 * Runs the analytics client against a real loopback HTTP collector and checks that reported events
 * survive outages, lost answers and restarts. ReportEvent stores an event in a SQLite outbox, an
 * upload sends stored events in batches, and a sent event stays pending until a good answer
 * arrives. The collector records a batch before it answers, so a batch with a failed answer still
 * appears in Events. Uploads run in the background, so tests poll with WaitFor before they check;
 * a second client on the same outbox file plays the next run of the game.
 */
#include "../../support/TempDir.h"
#include "Collector.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/services/Analytics.h"
#include "engine/services/DataDirectory.h"
#include "engine/services/LocalClock.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <regex>
#include <set>

namespace engine {
namespace {
using test::Collector;

class AnalyticsTest : public testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so shared services are reset while the
    // temporary directory still exists.
    void TearDown() override { ResetRegistry::ResetAll(); }

    // Every call names the same outbox file, so two clients built one after the other in a test
    // share their stored events. With no endpoint nothing is sent. The 0.3 s response timeout must
    // stay below the collector's 600 ms Slow delay, or a slow answer would count as delivered.
    AnalyticsSettings Settings(std::string endpoint = {}) const {
        AnalyticsSettings s;
        s.endpoint = std::move(endpoint);
        s.outboxFile = dir / "outbox.db";
        s.firstRetrySeconds = 0.05;
        s.maxRetrySeconds = 0.2;
        s.connectTimeoutSeconds = 1.0;
        s.responseTimeoutSeconds = 0.3;
        s.uploadIntervalSeconds = 60.0; // only asked-for or retried uploads within a test
        return s;
    }

    static void ReportNumbered(Analytics& sdk, int from, int to) {
        for (int n = from; n < to; ++n) sdk.ReportEvent("numbered", {{"n", n}});
    }

    static std::vector<int> Numbers(const std::vector<test::ReceivedEvent>& events) {
        std::vector<int> numbers;
        // -1 marks an event without n, so a stray event shows up in the comparison instead of
        // being skipped.
        for (const auto& e : events) numbers.push_back(e.params.value("n", -1));
        return numbers;
    }

    ::test::TempDir dir;
};

TEST_F(AnalyticsTest, DeliversEventsWithTheirParametersInOrderAndUniqueIds) {
    Collector collector;
    LocalClock::SetFixed(LocalClock::At(2024, 5, 1, 14, 3, 9));
    Analytics sdk(Settings(collector.Endpoint()));
    sdk.ReportEvent("level_start", {{"level_number", 0},
                                    {"level_name", "Level_0"},
                                    {"level_count", 0},
                                    {"level_diff", "standart"},
                                    {"level_loop", 1},
                                    {"level_random", false}});
    sdk.ReportEvent("level_finish", {{"result", "Won"}, {"time", 12}});
    sdk.SendBufferedEvents();

    // Both conditions are needed: the collector lists the events before its answer reaches the
    // client, so they can be visible while still pending.
    ASSERT_TRUE(Collector::WaitFor([&] { return collector.Events().size() == 2 && sdk.PendingCount() == 0; }));
    auto events = collector.Events();
    EXPECT_EQ(events[0].name, "level_start");
    // Compared as text because ordered_json keeps insertion order; this checks the order of the
    // parameters and that numbers and booleans stay unquoted.
    EXPECT_EQ(events[0].params.dump(), R"({"level_number":0,"level_name":"Level_0","level_count":0,)"
                                       R"("level_diff":"standart","level_loop":1,"level_random":false})");
    EXPECT_EQ(events[1].name, "level_finish");
    // Version 4 UUID: the third group starts with 4 and the fourth with 8, 9, a or b.
    const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    EXPECT_TRUE(std::regex_match(events[0].id, uuid)) << events[0].id;
    EXPECT_NE(events[0].id, events[1].id);
    EXPECT_NE(collector.Bodies()[0].find(R"("time":"2024-05-01T14:03:09.000")"), std::string::npos);
    EXPECT_EQ(sdk.ConsecutiveFailures(), 0);
}

TEST_F(AnalyticsTest, KeepsEventsWhileTheCollectorIsDownAndDeliversThemWhenItIsBack) {
    int port;
    {
        Collector probe; // find a free port, then leave it closed
        port = probe.Port();
    }
    Analytics sdk(Settings("http://127.0.0.1:" + std::to_string(port) + "/events"));
    ReportNumbered(sdk, 0, 3);
    sdk.SendBufferedEvents();
    ASSERT_TRUE(Collector::WaitFor([&] { return sdk.ConsecutiveFailures() >= 3; })); // retried, backing off
    EXPECT_EQ(sdk.PendingCount(), 3);

    Collector collector(port);
    ASSERT_EQ(collector.Port(), port);
    // Nobody asks for an upload again here; a pending retry has to find the reopened port.
    ASSERT_TRUE(Collector::WaitFor([&] { return sdk.PendingCount() == 0; }));
    EXPECT_EQ(Numbers(collector.Events()), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(sdk.ConsecutiveFailures(), 0);
}

TEST_F(AnalyticsTest, EventsReportedBeforeARestartGoOutWithTheNextRunUnderTheSameIds) {
    std::set<std::string> idsBefore;
    {
        Analytics offline(Settings()); // the game quits before anything is sent
        ReportNumbered(offline, 0, 5);
        offline.SendBufferedEvents();
        EXPECT_EQ(offline.PendingCount(), 5);
    }
    Collector collector;
    AnalyticsSettings settings = Settings(collector.Endpoint());
    settings.batchSize = 2;
    Analytics sdk(settings);
    ASSERT_TRUE(Collector::WaitFor([&] { return sdk.PendingCount() == 0; })); // sent at start, unasked
    // Five stored events in batches of two make 2 + 2 + 1, so three requests.
    EXPECT_EQ(collector.Requests(), 3);
    sdk.ReportEvent("after_restart", {});
    sdk.SendBufferedEvents();
    ASSERT_TRUE(Collector::WaitFor([&] { return collector.Events().size() == 6; }));

    auto events = collector.Events();
    EXPECT_EQ(Numbers({events.begin(), events.begin() + 5}), (std::vector<int>{0, 1, 2, 3, 4}));
    std::set<std::string> ids;
    for (const auto& e : events) ids.insert(e.id);
    EXPECT_EQ(ids.size(), 6u);
}

TEST_F(AnalyticsTest, ABatchWhoseAnswerWasLostIsSentAgainWithTheSameIds) {
    Collector collector;
    collector.AnswerNext(Collector::Answer::Slow, 1); // the client gives up after 0.3 s
    Analytics sdk(Settings(collector.Endpoint()));
    sdk.ReportEvent("level_start", {{"level_number", 3}});
    sdk.SendBufferedEvents();
    ASSERT_TRUE(Collector::WaitFor([&] { return sdk.PendingCount() == 0; }));
    auto events = collector.Events();
    // Recorded once when the answer came too late and once on the retry; the equal ids are what
    // lets a receiver drop the duplicate.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].id, events[1].id);
}

class AnalyticsFailedAnswerTest : public AnalyticsTest, public testing::WithParamInterface<Collector::Answer> {};

TEST_P(AnalyticsFailedAnswerTest, IsNoDeliveryAndIsRetried) {
    Collector collector;
    // Two bad answers, then Ok again: the third request is the first to succeed, and each of the
    // three brings the same event.
    collector.AnswerNext(GetParam(), 2);
    Analytics sdk(Settings(collector.Endpoint()));
    sdk.ReportEvent("hit", {});
    sdk.SendBufferedEvents();
    ASSERT_TRUE(Collector::WaitFor([&] { return collector.Requests() >= 1; }));
    ASSERT_TRUE(Collector::WaitFor([&] { return sdk.PendingCount() == 0; }));
    EXPECT_EQ(collector.Requests(), 3);
    auto events = collector.Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].id, events[2].id);
    EXPECT_EQ(sdk.ConsecutiveFailures(), 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, AnalyticsFailedAnswerTest,
                         testing::Values(Collector::Answer::ServerError, Collector::Answer::Truncated),
                         [](const auto& info) {
                             return info.param == Collector::Answer::ServerError ? "ServerError" : "Truncated";
                         });

TEST_F(AnalyticsTest, PastTheBoundTheOldestUndeliveredEventsAreDropped) {
    AnalyticsSettings settings = Settings();
    settings.maxStoredEvents = 3;
    {
        LogCapture log;
        Analytics offline(settings);
        ReportNumbered(offline, 0, 5);
        EXPECT_EQ(offline.PendingCount(), 3);
        // With room for 3, reporting event 3 drops 0 and reporting event 4 drops 1: two warnings
        // of one event each, and 2, 3 and 4 remain.
        EXPECT_EQ(log.Count(LogLevel::Warning, "dropped the 1 oldest"), 2);
    }
    Collector collector;
    settings.endpoint = collector.Endpoint();
    Analytics sdk(settings);
    ASSERT_TRUE(Collector::WaitFor([&] { return sdk.PendingCount() == 0; }));
    EXPECT_EQ(Numbers(collector.Events()), (std::vector<int>{2, 3, 4}));
}

TEST_F(AnalyticsTest, WithoutAUsableEndpointEventsStayOnTheDevice) {
    LogCapture log;
    Analytics sdk(Settings("ftp://127.0.0.1/events"));
    EXPECT_EQ(log.Count(LogLevel::Error, "not an http(s) URL"), 1);
    sdk.ReportEvent("level_start", {{"level_number", 0}});
    // An empty name is refused with an error and not stored, so one event stays pending.
    sdk.ReportEvent("", {});
    sdk.SendBufferedEvents();
    EXPECT_EQ(sdk.PendingCount(), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "needs a name"), 1);
    auto stored = sdk.StoredEvents(10);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_NE(stored[0].find(R"("name":"level_start")"), std::string::npos) << stored[0];
    EXPECT_NE(stored[0].find(R"("level_number":0)"), std::string::npos) << stored[0];
}

TEST_F(AnalyticsTest, AnOutboxOfTheWrongShapeIsSetAsideAndEventsAreStoredAgain) {
    // A valid database whose events table lacks the body column: every add would fail for good.
    sqlite3* raw = nullptr;
    sqlite3_open((dir / "outbox.db").string().c_str(), &raw);
    ASSERT_EQ(sqlite3_exec(raw, "CREATE TABLE events (seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT);", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    LogCapture log;
    {
        Analytics sdk(Settings());
        ReportNumbered(sdk, 0, 3);
        EXPECT_EQ(sdk.PendingCount(), 3);
    }
    EXPECT_EQ(log.Count(LogLevel::Warning, "moved it to"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "outbox.db.corrupt-1"));
    // A new client on the same path finds the three events, so they were written to the fresh
    // outbox file rather than kept in memory.
    EXPECT_EQ(Analytics(Settings()).PendingCount(), 3);
}

TEST_F(AnalyticsTest, TheSharedInstanceKeepsItsOutboxInTheDataDirectory) {
    // Set before the first Instance call, so the outbox is created in the temporary directory.
    DataDirectory::Set(dir.Path());
    Analytics::Instance().ReportEvent("level_start", {});
    EXPECT_TRUE(std::filesystem::exists(dir / Analytics::kOutboxFileName));
    Analytics::Configure({}); // replaced; the stored event is still there for the next instance
    EXPECT_EQ(Analytics::Instance().PendingCount(), 1);
}

TEST(AnalyticsParams, TextFormsOfValues) {
    EXPECT_EQ(AnalyticsValueText(-12), "-12");
    EXPECT_EQ(AnalyticsValueText(std::string("Level_3")), "Level_3");
    EXPECT_EQ(AnalyticsValueText(true), "True");
    EXPECT_EQ(AnalyticsValueText(false), "False");
    // A string literal converts to bool by a built-in conversion, which overload resolution
    // prefers to building a std::string; without special handling, "text" could become true.
    AnalyticsParams params{{"name", "text"}, {"flag", true}, {"n", 1}};
    EXPECT_TRUE(std::holds_alternative<std::string>(params[0].value)); // not converted to bool
}

} // namespace
} // namespace engine
