/*
 * Feeds input scripts to the parser as text and as files, and checks the events or the error text
 * that come out. A script has one event per line: a time, the kind of event, then its arguments.
 * Parse and Load both return whether they succeeded and give the reason for a failure through the
 * caller's string.
 */
#include "engine/platform/InputScript.h"

#include "../../support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace engine;

TEST(InputScript, ParsesEventsCommentsAndText) {
    InputScript s;
    std::string err;
    ASSERT_TRUE(s.Parse(
        "# a tap\n1.0 press 0 540 400\n\n1.25 move 0 540.5 700 # drag\n1.5 release 0 540 700\n2 text Hi there\n", err))
        << err;
    // Six lines give four events: the comment line and the blank one yield none, and the trailing
    // comment is cut from the move.
    ASSERT_EQ(s.Events().size(), 4u);
    EXPECT_EQ(s.Events()[1].kind, InputScript::Kind::Move);
    EXPECT_FLOAT_EQ(s.Events()[1].position.x, 540.5f);
    EXPECT_EQ(s.Events()[3].text, "Hi there");
}

TEST(InputScript, BadLinesAreNamed) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // Lines are counted from 1, and time may not run backwards: the last case falls from 2 to 1 on
    // its second line.
    for (Case c :
         {Case{"x press 0 1 1", "line 1: expected a time"}, Case{"1.0 poke 0 1 1", "unknown event 'poke'"},
          Case{"1.0 press 0 1", "pointer id and x y"}, Case{"2 press 0 1 1\n1 release 0 1 1", "line 2: time 1"}}) {
        InputScript s;
        std::string err;
        EXPECT_FALSE(s.Parse(c.text, err));
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    }
}

TEST(InputScript, LoadsRegularFilesOnlyAndUpToTheSizeLimit) {
    test::TempDir dir(false);
    const auto good = dir / "tap.txt";
    std::ofstream(good) << "1.0 press 0 540 400\n1.1 release 0 540 400\n";
    const auto huge = dir / "huge.txt";
    // resize_file needs an existing file, so an empty one is created and closed first.
    std::ofstream(huge).close();
    std::filesystem::resize_file(huge, InputScript::kMaxFileBytes + 1); // sparse: nothing is written
    InputScript s;
    std::string err;
    ASSERT_TRUE(s.Load(good.string(), err)) << err;
    EXPECT_EQ(s.Events().size(), 2u);
    struct Case {
        std::string path;
        const char* reason;
    };
    for (const Case& c :
         {Case{dir.Path().string(), "is not a regular file"}, // once ran as an empty script
          Case{"/dev/zero", "is not a regular file"},         // once read until memory ran out
          Case{huge.string(), "is larger than 16 MB"}, Case{(dir / "missing.txt").string(), "no such file"}}) {
        // A new script for each case, so the final check shows that a refused load leaves no
        // events behind.
        InputScript t;
        EXPECT_FALSE(t.Load(c.path, err)) << c.path;
        // The error string is shared between cases; requiring the case's own path keeps an old
        // message from passing.
        EXPECT_NE(err.find(c.path), std::string::npos) << err;
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        EXPECT_TRUE(t.Events().empty());
    }
}
