/*
 * Checks that stderr output folds a run of equal messages at one level into the first line plus a
 * count, while a LogCapture still counts each message by itself.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>

using engine::Log;
using engine::LogCapture;
using engine::LogLevel;

TEST(Log, PrintedOutputCollapsesALineRepeatedBackToBackButListenersSeeEveryLine) {
    testing::internal::CaptureStderr();
    Log::Info("before the repeats");
    // The first of the 500 errors is printed in full, and the other 499 become the number in the
    // summary line.
    for (int i = 0; i < 500; ++i) Log::Error("Not a player on player's layer Crate");
    Log::Warning("Not a player on player's layer Crate"); // another level is another line
    Log::Info("after the repeats");
    Log::Info("after the repeats");
    Log::Info("last");
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed,
              "[info] before the repeats\n"
              "[error] Not a player on player's layer Crate\n"
              "[error] (the line above repeated 499 more times)\n"
              "[warning] Not a player on player's layer Crate\n"
              "[info] after the repeats\n"
              "[info] (the line above repeated 1 more times)\n"
              "[info] last\n");

    LogCapture capture;
    // Back-to-back repeats again, yet the capture must report 3, because folding belongs to the
    // printed text alone.
    for (int i = 0; i < 3; ++i) Log::Error("Not a player on player's layer Crate");
    EXPECT_EQ(capture.Count(LogLevel::Error, "Not a player on player's layer Crate"), 3);
}
