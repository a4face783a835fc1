/*
 * Checks the helpers that read typed values from parsed JSON and report a bad value as one text:
 * file, path to the value, and what was expected. The bad cases are a table of JSON text, a reader
 * and the exact error, and ErrorOf runs each of them through Guarded, which supplies the file
 * name. The good cases call the readers directly and check conversions, limits and fallbacks.
 */
#include "engine/scene/JsonRead.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace engine::jsonread;
using nlohmann::json;

namespace {
// What reading `text` with `read` reports, in the one error form; empty when it reads.
std::string ErrorOf(const char* text, const std::function<void(const json&)>& read) {
    std::string error;
    // Parsing happens inside the guarded call, so text that is not valid JSON would also end up in
    // error.
    Guarded(
        "anims/Run.clip.json", [&] { read(json::parse(text)); }, error);
    return error;
}
} // namespace

TEST(JsonRead, BadValuesAreReportedWithFileAndPath) {
    struct Case {
        const char* text;
        std::function<void(const json&)> read;
        const char* error;
    };
    // Paths are put together from parts: At("events", 1) and "time" give events[1].time, index 2
    // of "keys" gives keys[2], and an empty path for the top value is shown as "file". 1e39 is a
    // valid JSON number but lies above the largest float, about 3.4e38.
    const Case cases[] = {
        {R"({"events": [{}, {"time": "late"}]})",
         [](const json& j) { NumberOr(j["events"][1], "time", 0, At("events", 1)); },
         "anims/Run.clip.json: events[1].time: expected a number"},
        {R"({"speed": 1e39})", [](const json& j) { NumberOr(j, "speed", 1, ""); },
         "anims/Run.clip.json: speed: 1e+39 is out of range"},
        {R"({"count": 2.5})", [](const json& j) { Whole(j["count"], "count", 0, 10); },
         "anims/Run.clip.json: count: expected a whole number from 0 to 10"},
        {R"({"count": 11})", [](const json& j) { Whole(j["count"], "count", 0, 10); },
         "anims/Run.clip.json: count: expected a whole number from 0 to 10"},
        {R"({"keys": [1, 2, "x"]})", [](const json& j) { Whole(j["keys"][2], "keys", 2, 0, 10); },
         "anims/Run.clip.json: keys[2]: expected a whole number from 0 to 10"},
        {R"({"at": [1, 2]})",
         [](const json& j) {
             float v[3];
             Numbers(j["at"], "at", v, 3);
         },
         "anims/Run.clip.json: at: expected a list of 3 numbers"},
        {R"({"loop": "yes"})", [](const json& j) { BoolOr(j, "loop", false, ""); },
         "anims/Run.clip.json: loop: expected true or false"},
        {R"([1])", [](const json& j) { RequireObject(j, ""); }, "anims/Run.clip.json: file: expected an object"},
        {R"({"big": 9223372036854775808.0})",
         [](const json& j) { Whole(j["big"], "big", INT64_MIN, INT64_MAX); }, // 2^63: one past the range
         "anims/Run.clip.json: big: expected a whole number from -9223372036854775808 to 9223372036854775807"},
        {R"({"ratio": "half"})", [](const json& j) { Double(j["ratio"], "ratio"); },
         "anims/Run.clip.json: ratio: expected a number"},
        {R"({"on": null})", [](const json& j) { Bool(j["on"], "on"); },
         "anims/Run.clip.json: on: expected true or false"},
        {R"({"name": 3})", [](const json& j) { String(j["name"], "name"); },
         "anims/Run.clip.json: name: expected a text"},
        {R"({"name": ""})", [](const json& j) { RequiredString(j, "name", "states[0]"); },
         "anims/Run.clip.json: states[0].name: expected a non-empty text"},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.text, c.read), c.error) << c.text;
}

TEST(JsonRead, GoodValuesReadAndMissingOnesFallBack) {
    json j = json::parse(R"({"speed": 2.5, "count": 3.0, "big": 4294967295, "loop": true, "gone": null})");
    EXPECT_FLOAT_EQ(NumberOr(j, "speed", 1, ""), 2.5f);
    EXPECT_FLOAT_EQ(NumberOr(j, "gone", 7, ""), 7.0f); // null counts as missing
    EXPECT_EQ(Whole(j["count"], "count", 0, 10), 3);   // 3.0 is a whole number
    // This is the largest unsigned 32-bit value, so the result has to be wider than a signed
    // 32-bit int.
    EXPECT_EQ(Whole(j["big"], "big", 0, UINT32_MAX), 4294967295);
    // -2^63 is exact as a double and is the lowest allowed value, while +2^63 in the table above
    // is one too many.
    EXPECT_EQ(Whole(json::parse("-9223372036854775808.0"), "min", INT64_MIN, INT64_MAX), INT64_MIN);
    // Far beyond a float, so Double must not apply the range check that NumberOr does.
    EXPECT_EQ(Double(json::parse("1e300"), "far"), 1e300);
    EXPECT_TRUE(BoolOr(j, "loop", false, ""));
    EXPECT_EQ(StringOr(j, "name", "Idle", ""), "Idle");
    EXPECT_TRUE(ArrayOrEmpty(j, "events", "").empty());
    std::string error;
    EXPECT_FALSE(Guarded(
        "f.json", [] { json broken = json::parse("{"); }, error));
    // Searching backwards from position 0 can only match at the start, so this is a prefix test;
    // the parser's own wording is not compared.
    EXPECT_EQ(error.rfind("f.json: ", 0), 0u) << error; // a parse error takes the same form
}
