/*
 * Turns plain structs into JSON text and back, and pins down what the reader accepts. A record
 * lists its fields once in a Fields template, and both directions walk that list: ToJson writes in
 * its order, while FromJson looks the names up and converts the values. Reading is all or nothing,
 * so a failed FromJson leaves the target as it was. Some tests drive RecordFieldReader directly,
 * passing it to Fields and then asking for its Error text. The rest cover numeric limits, the
 * process locale and broken UTF-8.
 */
#include "../../support/TempDir.h"
#include "engine/services/JsonRecord.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <limits>

namespace engine {
namespace {

struct Progress {
    int level = 0;
    int totalStars = 0;
    int money = 0;
    int lastEarned = 0;
    int keys = 0;
    // The visitor gets each member by reference, so the same list serves for writing and for
    // filling in. The order of the calls is the order in the text, and renaming a key here changes
    // the format.
    template <class V> void Fields(V& v) {
        v("level", level);
        v("totalStars", totalStars);
        v("money", money);
        v("lastEarned", lastEarned);
        v("keys", keys);
    }
};

// Holds one member of each field type under test, with defaults that are hard to carry through
// text. A new field type needs a member and a matching line in Fields, or the round trip will not
// cover it.
struct Everything {
    int i = -3;
    // This is 2^53 + 1, the first whole number a double cannot hold. Passing through a double
    // would turn it into 9007199254740992.
    std::int64_t big = 9007199254740993LL;
    // 0.1 has no exact binary form. Widened to double it would print as 0.10000000149..., while
    // the round-trip test expects the short 0.1.
    float f = 0.1f;
    double d = 2.5;
    bool flag = true;
    std::string text = "quote \" slash \\ line\n";
    std::vector<int> ints{1, -2};
    std::vector<std::int64_t> longs{std::numeric_limits<std::int64_t>::min()};
    std::vector<float> floats{1.5f, -0.25f};
    std::vector<double> doubles{};
    std::vector<bool> flags{true, false};
    std::vector<std::string> names{"a", ""};
    template <class V> void Fields(V& v) {
        v("i", i);
        v("big", big);
        v("f", f);
        v("d", d);
        v("flag", flag);
        v("text", text);
        v("ints", ints);
        v("longs", longs);
        v("floats", floats);
        v("doubles", doubles);
        v("flags", flags);
        v("names", names);
    }
    // Compares member by member by value. A NaN in a field would make a record unequal to its own
    // copy, so test values must avoid it.
    bool operator==(const Everything&) const = default;
};

TEST(JsonRecord, WritesCompactTextInDeclarationOrder) {
    EXPECT_EQ(ToJson(Progress{}), R"({"level":0,"totalStars":0,"money":0,"lastEarned":0,"keys":0})");
    Progress p;
    p.level = 4;
    p.money = 120;
    p.lastEarned = 20;
    p.keys = 1;
    EXPECT_EQ(ToJson(p), R"({"level":4,"totalStars":0,"money":120,"lastEarned":20,"keys":1})");
}

TEST(JsonRecord, EveryFieldTypeRoundTrips) {
    Everything written;
    written.i = 42;
    written.doubles = {1e300, -0.0};
    const std::string text = ToJson(written);
    // The first 47 characters end just after the comma behind "d":2.5, which covers the integer,
    // 64-bit, float and double forms.
    EXPECT_EQ(text.substr(0, 47), R"({"i":42,"big":9007199254740993,"f":0.1,"d":2.5,)");
    Everything read;
    // The defaults of a fresh record already match much of what was written. Changing some of them
    // first makes equality depend on the text being read.
    read.i = 0;
    read.ints.clear();
    read.names.clear();
    ASSERT_TRUE(FromJson(text, read));
    EXPECT_EQ(read, written);
}

TEST(JsonRecord, MissingFieldsKeepTheirValuesAndUnknownOnesAreIgnored) {
    Progress p;
    p.money = 9;
    EXPECT_FALSE(FromJson(R"({"level":7,"keys":"three"})", p)); // one bad field spoils the whole text
    EXPECT_EQ(p.level, 0);
    // The level refused along with the bad text above is now accepted. The nested unknown value is
    // skipped, and money keeps its 9 because the text does not mention it.
    ASSERT_TRUE(FromJson(R"({"level":7,"unknown":{"deep":[1,2]}})", p));
    EXPECT_EQ(p.level, 7);
    EXPECT_EQ(p.money, 9);
    EXPECT_EQ(ToJson(p), R"({"level":7,"totalStars":0,"money":9,"lastEarned":0,"keys":0})");
}

struct BadText {
    const char* name;
    const char* text;
};

class JsonRecordRejects : public testing::TestWithParam<BadText> {};

TEST_P(JsonRecordRejects, MalformedTextOrAWrongTypeAndLeavesTheRecordAsItWas) {
    Everything e;
    // 11 differs from the default -3, so the comparison catches a reader that resets the record as
    // well as one that writes part of it.
    e.i = 11;
    const Everything before = e;
    EXPECT_FALSE(FromJson(GetParam().text, e));
    EXPECT_EQ(e, before);
}

// The numeric cases sit just outside a type: 2147483648 is one past the largest int, 1e40 is above
// the float limit of about 3.4e38, 18446744073709551615 is 2^64 - 1, and 9.3e18 is above the int64
// limit of about 9.22e18. IntForString has a valid i of 2 ahead of the bad text, so i staying at
// 11 shows nothing was stored early. Each name becomes part of a test name, so it must be unique
// and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonRecordRejects,
    testing::Values(BadText{"Empty", ""}, BadText{"Truncated", R"({"i":1)"}, BadText{"NotJson", "level=1"},
                    BadText{"TopLevelArray", "[1,2]"}, BadText{"TopLevelNull", "null"},
                    BadText{"StringForInt", R"({"i":"1"})"}, BadText{"FractionForInt", R"({"i":1.5})"},
                    BadText{"IntOutOfRange", R"({"i":2147483648})"}, BadText{"NullForInt", R"({"i":null})"},
                    BadText{"NumberForBool", R"({"flag":1})"}, BadText{"FloatTooLarge", R"({"f":1e40})"},
                    BadText{"IntForString", R"({"i":2,"text":3})"}, BadText{"ObjectForArray", R"({"ints":{}})"},
                    BadText{"WrongElement", R"({"ints":[1,"2"]})"},
                    BadText{"HugeUnsigned", R"({"big":18446744073709551615})"},
                    BadText{"TrailingGarbage", R"({"i":1} x)"}, BadText{"FloatPastInt64", R"({"big":9.3e18})"}),
    [](const testing::TestParamInfo<BadText>& info) { return info.param.name; });

TEST(JsonRecord, ErrorsNameTheFieldTheWayEveryContentLoaderDoes) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {R"({"keys":"three"})", "keys: expected a whole number from -2147483648 to 2147483647"},
        {R"({"level":3,"keys":null})", "keys: expected a whole number from -2147483648 to 2147483647"},
        {"[1,2]", "record: expected an object"},
    };
    for (const Case& c : cases) {
        // The reader keeps the failure while Fields walks over it, so Error is asked for only
        // afterwards. In the second case a valid level precedes the bad keys, and the message must
        // still name keys.
        RecordFieldReader reader(c.text);
        Progress p;
        p.Fields(reader);
        EXPECT_EQ(reader.Error(), c.error) << c.text;
    }
    Everything e;
    RecordFieldReader list(R"({"ints":[1,"2"]})");
    e.Fields(list);
    // The index counts from zero, so ints[1] is the second element, the string "2".
    EXPECT_EQ(list.Error(), "ints[1]: expected a whole number from -2147483648 to 2147483647");
    // The text stops after the colon, so parsing fails in the constructor and Ok is already false
    // before a field is visited.
    RecordFieldReader broken("{\"i\":");
    EXPECT_FALSE(broken.Ok());
    EXPECT_NE(broken.Error().find("parse error"), std::string::npos) << broken.Error();
}

TEST(JsonRecord, WholeNumbersWrittenWithAFractionPartReadAsIntegers) {
    Everything e;
    // What counts is the value, not the spelling: 3.0 is whole and is accepted, unlike the 1.5 in
    // the rejected cases. The big value is exactly -2^63, which a double holds without rounding.
    ASSERT_TRUE(FromJson(R"({"i":3.0,"big":-9223372036854775808.0,"ints":[2.0]})", e));
    EXPECT_EQ(e.i, 3);
    EXPECT_EQ(e.big, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(e.ints, (std::vector<int>{2}));
}

TEST(JsonRecord, IntegersAreAcceptedForFloatingFields) {
    Everything e;
    ASSERT_TRUE(FromJson(R"({"f":3,"d":-4,"floats":[1,2.5]})", e));
    EXPECT_EQ(e.f, 3.0f);
    EXPECT_EQ(e.d, -4.0);
    EXPECT_EQ(e.floats, (std::vector<float>{1.0f, 2.5f}));
}

TEST(JsonRecord, NumbersIgnoreTheLocale) {
    // Needs a locale with a decimal comma; if none is installed, compile one into a temp dir.
    ::test::TempDir locales;
    bool commaLocale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    if (!commaLocale) {
        const std::string make = "localedef -i de_DE -f UTF-8 '" + (locales / "de_DE.UTF-8").string() + "' 2>/dev/null";
        if (std::system(make.c_str()) == 0) {
            // LOCPATH tells the C library where to look for locales, so it must be set before
            // setlocale is tried again.
            setenv("LOCPATH", locales.Path().c_str(), 1);
            commaLocale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
        }
    }
    if (!commaLocale) GTEST_SKIP() << "no locale with a decimal comma available";
    // With a decimal comma in force, strtod stops at the point and returns 1. Without this check
    // the test could pass under an ordinary locale and prove nothing.
    ASSERT_EQ(std::strtod("1.5", nullptr), 1.0); // the locale really is in force
    Everything e;
    // 1.5 and 0.125 are exact in binary, so the values read back can be compared with plain
    // equality.
    e.f = 1.5f;
    e.d = 0.125;
    const std::string text = ToJson(e);
    Everything back;
    back.f = 0.0f;
    back.d = 0.0;
    const bool read = FromJson(text, back);
    // The locale belongs to the whole process. It is put back before the checks, since a failing
    // ASSERT leaves the test at once and would keep the comma for later tests.
    std::setlocale(LC_NUMERIC, "C");
    unsetenv("LOCPATH");
    EXPECT_NE(text.find(R"("f":1.5,"d":0.125)"), std::string::npos) << text;
    ASSERT_TRUE(read);
    EXPECT_EQ(back.f, 1.5f);
    EXPECT_EQ(back.d, 0.125);
}

TEST(JsonRecord, InvalidUtf8IsReplacedNotThrown) {
    Everything e;
    // The byte 0xFF cannot occur in valid UTF-8. It comes back as U+FFFD, whose encoding is EF BF
    // BD. The space after the escape matters, because a hex escape would swallow the b of "byte".
    e.text = "bad \xff byte";
    std::string text;
    ASSERT_NO_THROW(text = ToJson(e));
    Everything back;
    ASSERT_TRUE(FromJson(text, back));
    EXPECT_EQ(back.text, "bad \xef\xbf\xbd byte");
}

} // namespace
} // namespace engine
