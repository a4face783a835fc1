#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Host.h"

#include "../../support/TempDir.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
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
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}
