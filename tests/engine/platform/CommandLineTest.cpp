/*
 * Parses argument lists, given without a program name, and checks the resulting options or the
 * reason for a refusal. A good list yields a result that tests true; a refused one yields an empty
 * result and explains itself through the caller's error string. The options are spread over
 * several parses because some of them exclude or require one another.
 */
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
    // Zero means that no level was given; it cannot be confused with a real one, since "--level 0"
    // is refused.
    EXPECT_EQ(o->level, 0);
    EXPECT_EQ(o->frames, 30);
    EXPECT_EQ(o->scene, "Boot");
    EXPECT_EQ(o->seed, 7u);
    EXPECT_EQ(o->dataDir, "/tmp/x");
    EXPECT_EQ(o->width, 540);
    EXPECT_EQ(o->height, 960);
    EXPECT_EQ(o->screenshot, "a.png");

    // A parse of its own, as --levels is refused without --autoplay.
    o = ParseCommandLine({"--autoplay", "--levels", "12"}, err);
    ASSERT_TRUE(o) << err;
    EXPECT_TRUE(o->autoplay);
    EXPECT_EQ(o->levels, 12);

    o = ParseCommandLine({"--analytics-endpoint", "http://127.0.0.1:8080/events"}, err);
    ASSERT_TRUE(o) << err;
    EXPECT_EQ(o->analyticsEndpoint, "http://127.0.0.1:8080/events");
    // Dereferenced without a check, so an empty argument list has to parse successfully.
    EXPECT_EQ(ParseCommandLine({}, err)->analyticsEndpoint, ""); // none by default

    o = ParseCommandLine({"--level", "4"}, err);
    ASSERT_TRUE(o) << err;
    EXPECT_EQ(o->level, 4);
    // Each parse starts from the defaults: the --debug of the first list does not carry over.
    EXPECT_FALSE(o->debug);
}

TEST(CommandLine, RejectsBadInputWithAReason) {
    struct Case {
        std::vector<std::string> args;
        // A fragment the message must contain, which leaves the wording around it free to change.
        const char* reason;
    };
    for (const Case& c :
         {Case{{"--frames"}, "needs"}, Case{{"--frames", "ten"}, "frame count"},
          Case{{"--frames", "-3"}, "frame count"}, Case{{"--size", "100"}, "WxH"},
          Case{{"--level", "0"}, "level number"}, Case{{"--level", "x"}, "level number"},
          Case{{"--level", "2", "--scene", "Level_2"}, "give one"}, Case{{"--levels", "3"}, "for --autoplay"},
          Case{{"--autoplay", "--levels", "0"}, "number of levels"}, Case{{"--bogus"}, "unknown option"},
          // An empty value once meant the default: for --data-dir the player's real data.
          Case{{"--scene", ""}, "--scene needs a value, not an empty one"},
          Case{{"--content", ""}, "--content needs a value"}, Case{{"--data-dir", ""}, "--data-dir needs a value"},
          Case{{"--input-script", ""}, "--input-script needs a value"},
          Case{{"--screenshot", ""}, "--screenshot needs a value"},
          Case{{"--analytics-endpoint", ""}, "--analytics-endpoint needs a value"},
          Case{{"--analytics-endpoint", "collector:8080"}, "not an http:// or https:// URL"},
          Case{{"--analytics-endpoint", "ftp://127.0.0.1/events"}, "not an http:// or https:// URL"}}) {
        // New for each case, so that a message left by an earlier one cannot satisfy the search
        // below.
        std::string err;
        EXPECT_FALSE(ParseCommandLine(c.args, err));
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    }
}
