/*
 * Runs the headless host inside the test process on the boot fixture, then judges it by its return
 * code, its log and the engine state it leaves behind. A log capture has to exist before the run
 * whose messages it should hold. The frame counter and the analytics settings are global and stay
 * readable after the host returns, showing the latest run.
 */
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Host.h"
#include "engine/services/Analytics.h"

#include "../../support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

using namespace engine;

namespace {
// The frame limit makes a run end by itself. The data directory is left unset for the caller to
// fill in. POSSE_FIXTURES_DIR must be a string literal, as it is joined to "/boot" at compile
// time.
HostOptions Options(const char* scene, int frames = 10) {
    HostOptions o;
    o.headless = true;
    o.frames = frames;
    o.scene = scene;
    o.contentDir = POSSE_FIXTURES_DIR "/boot";
    return o;
}
} // namespace

TEST(HeadlessHost, BootsTheSceneRunsTheFramesAndExitsZero) {
    test::TempDir dir;
    LogCapture log;
    // Differs from the helper's default of 10, so a count of 12 can only come from the option.
    auto o = Options("Hello", 12);
    o.dataDir = dir.Path().string();
    EXPECT_EQ(RunHeadless(o), 0);
    EXPECT_TRUE(log.Contains("fixture boot: scene 'Hello'"));
    EXPECT_EQ(Time::FrameCount(), 12u);
    // A clean quit destroys the scene: its components saw every frame.
    EXPECT_TRUE(log.Contains("fixture boot: 12 frames"));
}

TEST(HeadlessHost, ABrokenSceneExitsNonZeroWithOneClearMessage) {
    test::TempDir dir;
    LogCapture log;
    auto o = Options("Broken");
    o.dataDir = dir.Path().string();
    EXPECT_NE(RunHeadless(o), 0);
    // Stops the test on a mismatch, because back() below needs at least one entry. That last entry
    // is taken to be the error, so nothing may be logged after it.
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    const std::string& msg = log.Entries().back().text;
    for (const char* part : {"Broken.json", "Reporter", "message"}) EXPECT_NE(msg.find(part), std::string::npos) << msg;
}

TEST(HeadlessHost, UnknownSceneAndMissingContentFail) {
    test::TempDir dir;
    LogCapture log;
    auto o = Options("Nowhere");
    o.dataDir = dir.Path().string();
    EXPECT_NE(RunHeadless(o), 0);
    o = Options("Hello");
    o.contentDir = (dir.Path() / "none").string();
    EXPECT_NE(RunHeadless(o), 0);
    // One error for each of the two failed runs, which share this capture.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST(HeadlessHost, AnalyticsSettingsComeFromTheProjectAndTheCommandLine) {
    test::TempDir dir;
    // Works on a copy, since the project file is rewritten for every run below.
    std::filesystem::copy(POSSE_FIXTURES_DIR "/boot", dir / "content", std::filesystem::copy_options::recursive);
    // Starts from the fixture's project file each time, so sections never add up. The output
    // stream is a temporary that closes at the end of its statement, so the file is complete
    // before the host reads it.
    auto withSection = [&](const std::string& section) {
        nlohmann::json project;
        std::ifstream(POSSE_FIXTURES_DIR "/boot/project.json") >> project;
        project["analytics"] = nlohmann::json::parse(section);
        std::ofstream(dir / "content" / "project.json") << project.dump();
    };
    auto options = Options("Hello", 1);
    options.contentDir = (dir / "content").string();
    options.dataDir = dir.Path().string();

    withSection(R"({"endpoint": "http://127.0.0.1:9/events", "batchSize": 7, "firstRetrySeconds": 0.5})");
    ASSERT_EQ(RunHeadless(options), 0);
    EXPECT_EQ(Analytics::Instance().Settings().endpoint, "http://127.0.0.1:9/events");
    EXPECT_EQ(Analytics::Instance().Settings().batchSize, 7);
    EXPECT_EQ(Analytics::Instance().Settings().firstRetrySeconds, 0.5);
    // A setting the section leaves out keeps its default.
    EXPECT_EQ(Analytics::Instance().Settings().maxRetrySeconds, AnalyticsSettings{}.maxRetrySeconds);

    options.analyticsEndpoint = "http://127.0.0.1:10/other"; // the command line wins
    ASSERT_EQ(RunHeadless(options), 0);
    EXPECT_EQ(Analytics::Instance().Settings().endpoint, "http://127.0.0.1:10/other");
    // The command line replaces just the endpoint; the rest of the project's section still
    // applies.
    EXPECT_EQ(Analytics::Instance().Settings().batchSize, 7);
    // Otherwise the override would stay in force and could hide the bad endpoint among the cases
    // below.
    options.analyticsEndpoint.clear();

    struct Case {
        const char* section;
        const char* message;
    } bad[] = {
        {R"({"batchSize": 0})", "batchSize must be above 0"},
        {R"({"batchSize": "many"})", "field 'batchSize': expected an integer"},
        {R"({"endpoint": "collector:80"})", "endpoint 'collector:80' is not an http:// or https:// URL"},
        {R"({"maxRetrySeconds": 1, "firstRetrySeconds": 2})", "maxRetrySeconds must not be below firstRetrySeconds"},
        {R"({"endpont": "http://127.0.0.1/events"})", "unknown setting 'endpont'"},
    };
    for (const Case& c : bad) {
        withSection(c.section);
        // A capture per case, so a message from an earlier run cannot match.
        LogCapture log;
        EXPECT_NE(RunHeadless(options), 0) << c.section;
        EXPECT_TRUE(log.Contains(c.message)) << c.section;
    }
}
