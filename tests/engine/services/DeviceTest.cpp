#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/services/AndroidBridge.h"
#include "engine/services/DeviceInfo.h"
#include "engine/services/LocalClock.h"
#include "engine/services/VibrateControllerStandIn.h"
#include "engine/services/VirtualAxes.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(VirtualAxes, ReadersGetTheLastValueWrittenToTheRegisteredAxis) {
    EXPECT_FALSE(VirtualAxes::Exists("Horizontal"));
    EXPECT_EQ(VirtualAxes::Value("Horizontal"), 0.0f);
    auto axis = std::make_shared<VirtualAxis>("Horizontal");
    ASSERT_TRUE(VirtualAxes::Register(axis));
    EXPECT_TRUE(VirtualAxes::Exists("Horizontal"));
    axis->Update(0.6f);
    axis->Update(-0.8f);
    // The last write replaces the earlier one. Adding 0.6 and -0.8 would give -0.2 here.
    EXPECT_EQ(VirtualAxes::Value("Horizontal"), -0.8f);
    EXPECT_EQ(VirtualAxes::Value("Vertical"), 0.0f);

    VirtualAxes::Unregister("Horizontal");
    EXPECT_FALSE(VirtualAxes::Exists("Horizontal"));
    EXPECT_EQ(VirtualAxes::Value("Horizontal"), 0.0f);
    VirtualAxes::Unregister("Horizontal"); // unknown: nothing happens

    auto again = std::make_shared<VirtualAxis>("Horizontal"); // a re-enabled control's new axis
    ASSERT_TRUE(VirtualAxes::Register(again));
    // The new object has had no Update, so it reads 0. The -0.8 written to the old axis must not
    // carry over with the name.
    EXPECT_EQ(VirtualAxes::Value("Horizontal"), 0.0f);
}

TEST(VirtualAxes, ASecondAxisUnderATakenNameIsRefused) {
    auto first = std::make_shared<VirtualAxis>("Vertical");
    auto second = std::make_shared<VirtualAxis>("Vertical");
    ASSERT_TRUE(VirtualAxes::Register(first));
    // Capturing starts after the accepted registration, so the two errors counted below belong to
    // the taken name and the null pointer.
    LogCapture log;
    EXPECT_FALSE(VirtualAxes::Register(second));
    EXPECT_FALSE(VirtualAxes::Register(nullptr));
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    // The refused axis still takes updates of its own, but they must not reach readers. Had it
    // replaced the first one, the read below would see 1.0 instead of 0.5.
    second->Update(1.0f);
    first->Update(0.5f);
    EXPECT_EQ(VirtualAxes::Value("Vertical"), 0.5f);
    EXPECT_EQ(VirtualAxes::Find("Vertical"), first);
}

TEST(VirtualAxes, ResetClearsTheRegistry) {
    VirtualAxes::Register(std::make_shared<VirtualAxis>("Horizontal"));
    ResetRegistry::ResetAll();
    EXPECT_FALSE(VirtualAxes::Exists("Horizontal"));
}

TEST(DeviceInfo, TypeNamesAndDefaults) {
    EXPECT_EQ(DeviceTypeName(DeviceType::Handheld), "Handheld");
    EXPECT_EQ(DeviceTypeName(DeviceType::Desktop), "Desktop");
    EXPECT_EQ(DeviceTypeName(DeviceType::Console), "Console");
    EXPECT_EQ(DeviceTypeName(DeviceType::Unknown), "Unknown");
    EXPECT_EQ(DeviceInfo::Type(), DeviceType::Desktop);
    EXPECT_EQ(DeviceInfo::GraphicsApiName(), "Null");
    // Model and name depend on the machine running the test, so they are only required to be
    // non-empty.
    EXPECT_FALSE(DeviceInfo::Model().empty());
    EXPECT_FALSE(DeviceInfo::Name().empty());
}

TEST(DeviceInfo, HostsOverrideAndResetRestores) {
    DeviceInfo::SetType(DeviceType::Handheld);
    DeviceInfo::SetModel("Pixel 7");
    DeviceInfo::SetName("Test phone");
    DeviceInfo::SetGraphicsApiName("OpenGLES3");
    EXPECT_EQ(DeviceInfo::Type(), DeviceType::Handheld);
    EXPECT_EQ(DeviceInfo::Model(), "Pixel 7");
    EXPECT_EQ(DeviceInfo::Name(), "Test phone");
    EXPECT_EQ(DeviceInfo::GraphicsApiName(), "OpenGLES3");
    ResetRegistry::ResetAll();
    EXPECT_EQ(DeviceInfo::Type(), DeviceType::Desktop);
    EXPECT_EQ(DeviceInfo::GraphicsApiName(), "Null");
    // The default model differs between machines, so the check is that the override is gone, not
    // what came back.
    EXPECT_NE(DeviceInfo::Model(), "Pixel 7");
}

TEST(LocalClock, AFixedClockMovesOnlyWhenAdvanced) {
    using namespace std::chrono_literals;
    // Ten seconds before the end of a leap day. Adding 12.9 s carries through minute, hour, day
    // and month, to 2.9 s into 1 March.
    const auto start = LocalClock::At(2024, 2, 29, 23, 59, 50);
    LocalClock::SetFixed(start);
    EXPECT_TRUE(LocalClock::IsFixed());
    EXPECT_EQ(LocalClock::Now(), start);
    LocalClock::Advance(12900ms);
    const auto later = LocalClock::Now();
    EXPECT_EQ(LocalClock::Format(later), "2024-03-01T00:00:02.900");
    // Whole seconds between two readings, as a level's duration is taken.
    EXPECT_EQ(int(std::chrono::duration<double>(later - start).count()), 12);
}

TEST(LocalClock, TheSystemClockRunsInLocalTimeAndResetRestoresIt) {
    // A date before 2020 makes a reset that failed to release the fixed clock show up in the last
    // check of this test.
    LocalClock::SetFixed(LocalClock::At(2000, 1, 1));
    ResetRegistry::ResetAll();
    EXPECT_FALSE(LocalClock::IsFixed());
    const auto a = LocalClock::Now();
    LocalClock::Advance(std::chrono::hours(1)); // a running clock ignores it
    const auto b = LocalClock::Now();
    EXPECT_LE(a, b);
    // Had the one-hour Advance taken effect, the two readings would be at least an hour apart.
    EXPECT_LT(b - a, std::chrono::minutes(1));
    EXPECT_GT(a, LocalClock::At(2020, 1, 1));
}

// With SDL's controller subsystem up but no pad attached, vibration is recorded and nothing breaks.
TEST(VibrateControllerRumble, WorksWithSdlInitialisedAndNoController) {
    if (SDL_Init(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
    {
        // The inner block destroys the object before SDL_Quit, so its cleanup runs while SDL is
        // still up.
        JavaObject vibrator(VibrateControllerStandIn::kClassName, {AndroidBridge::CurrentActivity()});
        vibrator.Call("Vibrate", {std::int64_t{30}, 200});
        AndroidBridge::Update(0.05);
    }
    SDL_Quit();
    // The record outlives both the object and SDL. The arguments 30 and 200 appear as {200, 30},
    // followed by the stop {0, 0}.
    EXPECT_EQ(VibrateControllerStandIn::Rumbles(), (std::vector<RumbleCommand>{{200, 30}, {0, 0}}));
}

} // namespace
} // namespace engine
