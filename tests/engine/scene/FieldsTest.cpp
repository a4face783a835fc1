// JSON field reader and writer: every field type, the alternative notations, errors that name the
// field, and a write-read round trip.
#include "TestTypes.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <functional>

using namespace engine;
using nlohmann::json;
using scenetest::AllFields;
using scenetest::Mood;

namespace {

// Holds the decoder and encoder the tests share, and the unknown keys found by the latest Read.
class Fields : public scenetest::SceneFixture {
protected:
    // Hides the base version, which therefore has to be called here. The project settings must be
    // loaded before a mask is read, because masks may name layers such as "Player".
    void SetUp() override {
        SceneFixture::SetUp();
        ASSERT_TRUE(ProjectSettings::Load()); // layer names for masks
    }
    // Uses a new reader per call, so the error and the unknown keys describe this read alone. Both
    // are copied out before the reader goes away, and on success as well as on failure. Pass null
    // when the error text does not matter.
    bool Read(const json& j, AllFields& target, std::string* error = nullptr) {
        JsonFieldReader reader(j, decoder);
        bool ok = reader.Read(target);
        if (error) *error = reader.Error();
        unknown = reader.UnknownFields();
        return ok;
    }
    FieldDecoder decoder;
    FieldEncoder encoder;
    std::vector<std::string> unknown;
};

// A quaternion and its negative describe the same rotation, with a dot product near 1 or -1, hence
// the absolute value. For unit quaternions the threshold lets through a difference of about half a
// degree.
bool Near(const Quat& a, const Quat& b) { return std::abs(glm::dot(a, b)) > 0.99999f; }

TEST_F(Fields, ReaderSetsEveryFieldType) {
    AllFields a;
    ASSERT_TRUE(Read(json::parse(R"({
        "flag": true, "count": -4, "big": 9000000000, "unsignedValue": 4000000000, "speed": 0.25,
        "precise": 0.1, "label": "hello", "v2": [1, 2], "v3": [1, 2, 3], "v4": [1, 2, 3, 4],
        "colour": [0.5, 0.25, 0, 0.75], "rotation": [0, 90, 0], "mood": "Angry", "mask": ["Player", 1],
        "level": "data/level_1.asset.json", "points": [[1, 0, 0], [0, 1, 0]], "bits": [true, false, true],
        "names": ["x", "y"], "stats": {"speed": 3, "marks": [4, 5]},
        "moreStats": [{"level": 1}, {"level": 2, "marks": [9]}],
        "levels": ["data/level_2.asset.json", null]
    })"),
                     a));
    EXPECT_TRUE(a.flag);
    EXPECT_EQ(a.count, -4);
    // Does not fit 32 bits, so the value must not pass through an int on the way. Likewise
    // 4000000000 below is above the signed 32-bit maximum of 2147483647 but fits an unsigned one.
    EXPECT_EQ(a.big, 9000000000LL);
    EXPECT_EQ(a.unsignedValue, 4000000000u);
    EXPECT_FLOAT_EQ(a.speed, 0.25f);
    EXPECT_DOUBLE_EQ(a.precise, 0.1);
    EXPECT_EQ(a.label, "hello");
    EXPECT_EQ(a.v2, Vec2(1, 2));
    EXPECT_EQ(a.v3, Vec3(1, 2, 3));
    EXPECT_EQ(a.v4, Vec4(1, 2, 3, 4));
    EXPECT_EQ(a.colour, Color(0.5f, 0.25f, 0, 0.75f));
    // Three numbers are Euler angles in degrees. The comparison is approximate because the
    // conversion rounds.
    EXPECT_TRUE(Near(a.rotation, math::Euler({0, 90, 0})));
    EXPECT_EQ(a.mood, Mood::Angry);
    // Names and numbers may be mixed in one list: "Player" is layer 8 and 1 is taken as a layer
    // index, giving 256 + 2 = 258.
    EXPECT_EQ(a.mask.value, (1u << 8) | (1u << 1));
    ASSERT_TRUE(a.level);
    EXPECT_EQ(a.level->sceneName, "Level_A");
    EXPECT_EQ(a.level, Assets::Load<scenetest::LevelInfo>("data/level_1.asset.json")); // shared
    EXPECT_EQ(a.points, (std::vector<Vec3>{{1, 0, 0}, {0, 1, 0}}));
    EXPECT_EQ(a.bits, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(a.names, (std::vector<std::string>{"x", "y"}));
    EXPECT_FLOAT_EQ(a.stats.speed, 3);
    EXPECT_EQ(a.stats.level, 0); // missing inside a struct: default kept
    EXPECT_EQ(a.stats.marks, (std::vector<int>{4, 5}));
    ASSERT_EQ(a.moreStats.size(), 2u);
    EXPECT_EQ(a.moreStats[1].level, 2);
    EXPECT_EQ(a.moreStats[1].marks, std::vector<int>{9});
    ASSERT_EQ(a.levels.size(), 2u);
    EXPECT_EQ(a.levels[0]->sceneName, "Level_B");
    // A null in the list keeps its place as an empty pointer instead of being dropped.
    EXPECT_EQ(a.levels[1], nullptr);
}

TEST_F(Fields, MissingFieldsKeepTheirDefaults) {
    AllFields a;
    // Filled in beforehand, so that a kept list can be told from one that was reset to empty.
    a.points = {{1, 1, 1}};
    ASSERT_TRUE(Read(json::parse(R"({"flag": true})"), a));
    EXPECT_EQ(a.count, 3);
    EXPECT_FLOAT_EQ(a.speed, 2.5f);
    EXPECT_EQ(a.label, "default");
    EXPECT_EQ(a.colour, Color::White());
    EXPECT_EQ(a.points.size(), 1u);
    ASSERT_TRUE(Read(json(), a)); // no "fields" at all
}

TEST_F(Fields, AlternativeNotations) {
    struct Case {
        const char* json;
        std::function<bool(const AllFields&)> check;
    };
    // Some values worked out: a colour without alpha gets alpha 1, and the hex alpha 80 is 128 of
    // 255. A bare number for a mask is the bit pattern itself, so 5 means layers 0 and 2 and -1
    // sets all 32 bits, while a list names layers: 0 and 9 give 1 + 512. An integer field takes
    // 7.0 because it has no fractional part.
    const Case cases[] = {
        {R"({"rotation": [0, 0, 0.7071068, 0.7071068]})",
         [](auto& a) {
             // Four numbers are a quaternion in the order x, y, z, w. Half of 90 degrees has sine
             // and cosine 0.7071068, which gives a quarter turn about z.
             return Near(a.rotation, math::AngleAxis(90, {0, 0, 1}));
         }},
        {R"({"rotation": [0, 0, 2, 2]})",
         [](auto& a) {
             // The same direction at another length: 2 / sqrt(8) = 0.7071, so it stands for the
             // same quarter turn.
             return Near(a.rotation, math::AngleAxis(90, {0, 0, 1}));
         }},
        {R"({"colour": [0.1, 0.2, 0.3]})", [](auto& a) { return a.colour == Color(0.1f, 0.2f, 0.3f, 1); }},
        {R"({"colour": "#ff000080"})", [](auto& a) { return a.colour == Color(1, 0, 0, 128 / 255.0f); }},
        {R"({"colour": "#00FF00"})", [](auto& a) { return a.colour == Color(0, 1, 0, 1); }},
        {R"({"mood": 2})", [](auto& a) { return a.mood == Mood::Scared; }},
        {R"({"mask": 5})", [](auto& a) { return a.mask.value == 5u; }},
        {R"({"mask": ["Default", "Enemy"]})", [](auto& a) { return a.mask.value == ((1u << 0) | (1u << 9)); }},
        {R"({"mask": -1})", [](auto& a) { return a.mask.value == 0xFFFFFFFFu; }},
        {R"({"count": 7.0})", [](auto& a) { return a.count == 7; }},
        {R"({"speed": 4})", [](auto& a) { return a.speed == 4.0f; }},
        {R"({"levels": [{"type": "Test.LevelInfo", "fields": {"sceneName": "Inline"}}]})",
         [](auto& a) {
             // The size is tested first, so a wrong count fails the check instead of indexing past
             // the end. An inline asset comes from no file of its own, hence the empty path.
             return a.levels.size() == 1 && a.levels[0]->sceneName == "Inline" && a.levels[0]->Path().empty();
         }},
        {R"({"points": []})", [](auto& a) { return a.points.empty(); }},
    };
    for (const auto& c : cases) {
        AllFields a;
        // Gives the empty-list case something to remove: a list in the JSON replaces the old
        // contents.
        a.points = {{1, 1, 1}};
        std::string error;
        EXPECT_TRUE(Read(json::parse(c.json), a, &error)) << c.json << ": " << error;
        EXPECT_TRUE(c.check(a)) << c.json;
    }
}

TEST_F(Fields, WrongDataIsAnErrorNamingTheField) {
    struct Case {
        const char* json;
        const char* message;
    };
    // The field name in a message is a path to the exact spot, with dots for struct members and
    // zero-based indices for lists: moreStats[1].marks[1] is the "x" in the second record. Numbers
    // are refused rather than clamped or rounded: 3000000000 is above the 32-bit maximum, 1.5 has
    // a fraction, and 3.5e38 lies just past the largest float, about 3.403e38.
    const Case cases[] = {
        {R"({"count": "three"})", "field 'count': expected an integer, got \"three\""},
        {R"({"count": 1.5})", "field 'count': expected an integer"},
        {R"({"count": 3000000000})", "field 'count': 3000000000 does not fit"},
        {R"({"flag": 1})", "field 'flag': expected true or false"},
        {R"({"label": 5})", "field 'label': expected a string"},
        {R"({"v3": [1, 2]})", "field 'v3': expected a list of 3 numbers"},
        {R"({"v3": [1, "2", 3]})", "field 'v3': expected a list of 3 numbers"},
        {R"({"colour": "red"})", "field 'colour': expected a colour"},
        {R"({"rotation": [0, 0]})", "field 'rotation': expected Euler degrees"},
        {R"({"rotation": [0, 0, 0, 0]})", "field 'rotation': a quaternion of zero length"},
        // Beyond the float range: infinity, which 1e400 (no double at all) already could not become.
        {R"({"rotation": [1e39, 0, 0]})", "field 'rotation': 1e+39 does not fit a float"},
        {R"({"rotation": [0, 0, -1e39, 1]})", "field 'rotation': -1e+39 does not fit a float"},
        {R"({"speed": 3.5e38})", "field 'speed': 3.5e+38 does not fit a float"},
        {R"({"v3": [0, 1e39, 0]})", "field 'v3': 1e+39 does not fit a float"},
        {R"({"mood": "Furious"})", "field 'mood': unknown value \"Furious\" (known: Calm, Angry, Scared)"},
        {R"({"mask": ["Nowhere"]})", "field 'mask': unknown layer \"Nowhere\""},
        {R"({"mask": [40]})", "field 'mask': layer 40 is out of range"},
        {R"({"stats": {"speed": "fast"}})", "field 'stats.speed': expected a number"},
        {R"({"stats": [1]})", "field 'stats': expected an object"},
        {R"({"moreStats": [{}, {"marks": [1, "x"]}]})", "field 'moreStats[1].marks[1]': expected an integer"},
        {R"({"points": {"x": 1}})", "field 'points': expected a list"},
        {R"({"level": "data/nothing.asset.json"})", "field 'level': data/nothing.asset.json: file not found"},
        {R"({"level": "data/levels.asset.json"})",
         "field 'level': asset 'data/levels.asset.json' is a scenetest::LevelList, not a scenetest::LevelInfo"},
        {R"({"level": 12})", "field 'level': expected an asset path"},
        {R"({"levels": [{"type": "Test.Nothing"}]})",
         "field 'levels[0]': inline data asset: unknown data asset type 'Test.Nothing'"},
    };
    for (const auto& c : cases) {
        // A new target and error per case, so nothing carries over from the one before.
        AllFields a;
        std::string error;
        EXPECT_FALSE(Read(json::parse(c.json), a, &error)) << c.json;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.json << " gave: " << error;
    }
}

// Unknown keys do not make the read fail; they are listed with their path for the caller to
// report. The order of that list is left open.
TEST_F(Fields, KeysThatNameNoFieldAreReported) {
    AllFields a;
    ASSERT_TRUE(Read(json::parse(R"({"sped": 1, "stats": {"levle": 2}, "count": 1})"), a));
    EXPECT_THAT(unknown, ::testing::UnorderedElementsAre("sped", "stats.levle"));
}

TEST_F(Fields, WriteThenReadGivesTheSameValues) {
    AllFields a;
    a.flag = true;
    a.count = -12;
    a.big = -5000000000LL;
    // Above the signed 32-bit range, so a writer going through int would turn it negative.
    a.unsignedValue = 0xFFFFFFF0u;
    a.speed = 0.1f;
    // Has no finite decimal form, so the writer must give enough digits to restore the exact
    // double.
    a.precise = 1.0 / 3.0;
    a.label = "quote \" and unicode é";
    a.v2 = {0.3f, -0.7f};
    // Reaches close to both ends of the scale: 3.4e38 is just below the largest float and must not
    // be refused as too big.
    a.v3 = {1e-7f, 3.4e38f, -2};
    a.v4 = {1, 2, 3, 4};
    a.colour = {0.2f, 0.4f, 0.6f, 0.8f};
    a.rotation = math::Euler({10, 20, 30});
    a.mood = Mood::Scared;
    // Bits 31, 8 and 0. The top bit would be lost or change the sign if the mask were handled as a
    // signed number.
    a.mask.value = 0x80000101u;
    a.level = Assets::Load<scenetest::LevelInfo>("data/level_2.asset.json");
    a.points = {{1, 2, 3}, {4, 5, 6}};
    a.bits = {false, true};
    a.names = {"", "b"};
    a.stats = {9.5f, 4, {1, 2}};
    a.moreStats = {{1, 2, {}}, {3, 4, {5}}};
    auto runtimeMade = std::make_shared<scenetest::LevelInfo>();
    runtimeMade->sceneName = "MadeAtRunTime";
    // Covers the three forms an entry can take in the file: an inline record, null and a path.
    a.levels = {runtimeMade, nullptr, a.level};

    json written = WriteFields(a, encoder);
    // Widened to double, 0.1f is about 0.100000001, so equality with 0.1 holds only if the writer
    // picks the shortest decimal that reads back as the same float.
    EXPECT_EQ(written["speed"], 0.1); // shortest form, readable by hand
    EXPECT_EQ(written["mood"], "Scared");
    EXPECT_EQ(written["level"], "data/level_2.asset.json");

    AllFields b;
    ASSERT_TRUE(Read(written, b));
    // Writing the copy again compares all written fields at once, including the inline asset,
    // which comes back as a new object with the same contents.
    EXPECT_EQ(WriteFields(b, encoder), written);
    EXPECT_EQ(b.speed, a.speed);
    EXPECT_EQ(b.precise, a.precise);
    EXPECT_EQ(b.v3, a.v3);
    // Compared exactly and not through Near: the round trip may not shift a component even
    // slightly.
    EXPECT_EQ(b.rotation, a.rotation);
    EXPECT_EQ(b.mask.value, a.mask.value);
    EXPECT_EQ(b.level, a.level); // same asset by path
    ASSERT_EQ(b.levels.size(), 3u);
    EXPECT_EQ(b.levels[0]->sceneName, "MadeAtRunTime"); // written inline: it has no path
    EXPECT_EQ(b.levels[1], nullptr);
    EXPECT_EQ(b.levels[2], a.level);
    EXPECT_EQ(b.moreStats[1].marks, std::vector<int>{5});
}

} // namespace
