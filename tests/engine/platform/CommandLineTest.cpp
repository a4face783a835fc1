#include "engine/platform/CommandLine.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(CommandLine, ParsesEveryOption) {
    std::string err;
    auto o = ParseCommandLine({"--headless", "--frames", "30", "--scene", "Boot", "--seed", "7", "--data-dir", "/tmp/x",
                               "--size", "540x960", "--screenshot", "a.png", "--debug", "--check-content", "--quiet"},
                              err);
    ASSERT_TRUE(o) << err;
    EXPECT_TRUE(o->headless);
    EXPECT_TRUE(o->debug);
    EXPECT_TRUE(o->checkContent);
    EXPECT_TRUE(o->quiet);
    EXPECT_EQ(o->level, 0);
    EXPECT_EQ(o->frames, 30);
    EXPECT_EQ(o->scene, "Boot");
    EXPECT_EQ(o->seed, 7u);
    EXPECT_EQ(o->dataDir, "/tmp/x");
    EXPECT_EQ(o->width, 540);
    EXPECT_EQ(o->height, 960);
    EXPECT_EQ(o->screenshot, "a.png");

    o = ParseCommandLine({"--autoplay", "--levels", "12"}, err);
    ASSERT_TRUE(o) << err;
    EXPECT_TRUE(o->autoplay);
    EXPECT_EQ(o->levels, 12);

    o = ParseCommandLine({"--level", "4"}, err);
    ASSERT_TRUE(o) << err;
    EXPECT_EQ(o->level, 4);
    EXPECT_FALSE(o->debug);
}

TEST(CommandLine, RejectsBadInputWithAReason) {
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    };
    for (const Case& c : {Case{{"--frames"}, "needs"}, Case{{"--frames", "ten"}, "frame count"},
                          Case{{"--frames", "-3"}, "frame count"}, Case{{"--size", "100"}, "WxH"},
                          Case{{"--level", "0"}, "level number"}, Case{{"--level", "x"}, "level number"},
                          Case{{"--level", "2", "--scene", "Level_2"}, "give one"},
                          Case{{"--levels", "3"}, "for --autoplay"}, Case{{"--autoplay", "--levels", "0"}, "number of levels"},
                          Case{{"--bogus"}, "unknown option"}}) {
        std::string err;
        EXPECT_FALSE(ParseCommandLine(c.args, err));
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    }
}
