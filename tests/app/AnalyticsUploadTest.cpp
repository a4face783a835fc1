// The shipped executable sends its analytics events to the collector named on its command line:
// a real `posse` process posts to a real HTTP collector on the loopback interface.
#include "../engine/services/Collector.h"
#include "../support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

int RunPosse(const std::string& arguments) {
    const std::string command = std::string("\"") + POSSE_EXECUTABLE + "\" --headless --quiet " + arguments;
    return std::system(command.c_str());
}

TEST(AnalyticsUpload, ThePosseExecutableSendsTheLevelStartToTheCollectorNamedOnItsCommandLine) {
    engine::test::Collector collector;
    ASSERT_GT(collector.Port(), 0);
    test::TempDir dir(false);
    std::ofstream(dir / "tap.txt") << "0.5 press 0 540 960\n0.6 release 0 540 960\n"; // the start menu's tap
    const std::string common =
        "--data-dir '" + (dir / "data").string() + "' --input-script '" + (dir / "tap.txt").string() + "' --frames 240";

    ASSERT_EQ(RunPosse(common), 0); // no endpoint by default: nothing is sent
    EXPECT_EQ(collector.Requests(), 0);

    // The first run's event waited in the outbox and goes out with the second run's. A run that quits
    // with its upload in flight keeps the events for the next one, so a slow machine gets another go.
    bool delivered = false;
    for (int run = 0; run < 3 && !delivered; ++run) {
        ASSERT_EQ(RunPosse(common + " --analytics-endpoint " + collector.Endpoint()), 0);
        delivered =
            engine::test::Collector::WaitFor([&] { return collector.Events().size() >= 2; }, std::chrono::seconds(2));
    }
    ASSERT_TRUE(delivered);
    auto events = collector.Events();
    EXPECT_EQ(events[0].name, "level_start");
    EXPECT_EQ(events[0].params.value("level_name", ""), "Level_0");
    EXPECT_EQ(events[1].name, "level_start");
    EXPECT_NE(events[0].id, events[1].id);
}

} // namespace
