// Assets: loaded once per content path and shared, loaders by C++ type, data assets from JSON
// files, assets made at run time kept for the run.
#include "TestTypes.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

using namespace engine;
using ::testing::HasSubstr;

namespace {

// A stand-in for an asset type of another module, with a loader registered by C++ type.
class Blob : public Asset {
public:
    std::string text;
};
int g_blobLoads = 0;
const bool g_blobLoader =
    Assets::RegisterLoader<Blob>([](const std::string& path, std::string& error) -> std::shared_ptr<Asset> {
        ++g_blobLoads;
        if (path.find("bad") != std::string::npos) {
            error = path + ": not a blob";
            return nullptr;
        }
        auto b = std::make_shared<Blob>();
        b->text = "blob of " + path;
        return b;
    });

using AssetLoading = scenetest::SceneFixture;

TEST_F(AssetLoading, LoadsOncePerPathAndShares) {
    g_blobLoads = 0;
    auto a = Assets::Load<Blob>("meshes/Crate.blob");
    auto b = Assets::Load<Blob>("meshes/Crate.blob");
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(g_blobLoads, 1);
    EXPECT_EQ(a->text, "blob of meshes/Crate.blob");
    EXPECT_EQ(a->Path(), "meshes/Crate.blob");
    EXPECT_EQ(a->Name(), "Crate");
    EXPECT_EQ(Assets::Find<Blob>("meshes/Crate.blob"), a);

    EXPECT_FALSE(Assets::Load<Blob>("meshes/bad.blob"));
    EXPECT_TRUE(log.Contains("meshes/bad.blob: not a blob"));
    EXPECT_FALSE(Assets::Load<Blob>("meshes/bad.blob"));
    EXPECT_EQ(g_blobLoads, 3) << "failures are not cached";
    // Asked as another type: an error, the cached asset untouched.
    EXPECT_FALSE(Assets::Load<scenetest::LevelInfo>("meshes/Crate.blob"));
    EXPECT_TRUE(log.Contains("is a (anonymous namespace)::Blob, not a scenetest::LevelInfo"));
}

TEST_F(AssetLoading, DataAssetsLoadFromJsonFiles) {
    auto list = Assets::Load<scenetest::LevelList>("data/levels.asset.json");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->loopOffset, 1);
    EXPECT_STREQ(list->TypeName(), "Test.LevelList");
    ASSERT_EQ(list->levels.size(), 3u);
    EXPECT_EQ(list->levels[0]->sceneName, "Level_A");
    EXPECT_EQ(list->levels[1]->sceneName, "Level_B");
    EXPECT_EQ(list->levels[2]->sceneName, "Inline");
    EXPECT_EQ(list->levels[0], Assets::Load<scenetest::LevelInfo>("data/level_1.asset.json"));
    // Templates named by a data asset are the shared dormant ones.
    ASSERT_TRUE(list->bullet);
    EXPECT_EQ(list->bullet.Get(), Templates::Load("templates/Bullet.json"));
    EXPECT_TRUE(list->bullet->Dormant());
    // The same object through the base type and through a second load.
    EXPECT_EQ(Assets::Load<DataAsset>("data/levels.asset.json"), list);
    EXPECT_EQ(Assets::Load<scenetest::LevelList>("data/levels.asset.json"), list);
    // A data asset written back reads as the same record.
    auto json = DataAssets::ToJson(*list);
    EXPECT_EQ(json["type"], "Test.LevelList");
    EXPECT_EQ(json["fields"]["levels"][0], "data/level_1.asset.json");
    EXPECT_EQ(json["fields"]["bullet"]["template"], "templates/Bullet.json");
}

TEST_F(AssetLoading, BadDataAssetsAreErrorsNamingFileAndField) {
    struct Case {
        const char* path;
        const char* message;
    };
    const Case cases[] = {
        {"data/bad_field.asset.json",
         "data/bad_field.asset.json: data asset 'Test.LevelList', field 'loopOffset': expected an integer, got "
         "\"one\""},
        {"data/unknown_type.asset.json", "data/unknown_type.asset.json: unknown data asset type 'Test.NoSuchAsset'"},
        {"data/self.asset.json", "field 'levels[0]': asset 'data/self.asset.json' refers to itself"},
        {"data/none.asset.json", "data/none.asset.json: file not found"},
        // A path naming a device is not a file: it used to be read until memory ran out.
        {"/dev/zero", "/dev/zero: file not found"},
        // A number too large for any number type: the parser throws something other than a parse error.
        {"data/huge_number.asset.json", "data/huge_number.asset.json: not valid JSON"},
    };
    for (const auto& c : cases) {
        log.Clear();
        EXPECT_FALSE(Assets::Load<scenetest::LevelList>(c.path)) << c.path;
        ASSERT_EQ(log.Count(LogLevel::Error), 1) << c.path;
        EXPECT_THAT(log.Entries()[0].text, HasSubstr(c.message));
    }
    // A scene-object reference has no meaning in a data asset.
    std::string error;
    EXPECT_FALSE(DataAssets::FromJson(
        nlohmann::json::parse(R"({"type": "Test.LevelList", "fields": {"bullet": {"ref": 1}}})"), "inline", error));
    EXPECT_THAT(
        error,
        HasSubstr("field 'bullet': object references ({\"ref\": id}) are only allowed in scene and template files"));
}

// Inline data assets are read recursively: a chain nested far deeper than any real file overflowed the stack.
TEST_F(AssetLoading, DataAssetsNestedTooDeeplyAreAnErrorNotAStackOverflow) {
    std::string text;
    for (int i = 0; i < 20000; ++i) text += R"({"type": "Test.LevelList", "fields": {"levels": [)";
    text += "null";
    for (int i = 0; i < 20000; ++i) text += "]}}";
    std::string error;
    EXPECT_FALSE(DataAssets::FromJson(nlohmann::json::parse(text), "deep.asset.json", error));
    EXPECT_THAT(error, HasSubstr("deep.asset.json: nested more than 512 levels deep"));
}

TEST_F(AssetLoading, AssetsMadeAtRunTimeSurviveSceneUnloads) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("Level_A"));
    std::weak_ptr<Blob> made;
    {
        auto b = std::make_shared<Blob>();
        b->text = "generated";
        made = b;
        Assets::Add(b);
        auto named = std::make_shared<Blob>();
        Assets::Add(named, "generated/Named.blob");
    }
    ASSERT_TRUE(SceneManager::LoadSceneNow("Level_B"));
    EXPECT_FALSE(made.expired());
    auto named = Assets::Load<Blob>("generated/Named.blob");
    ASSERT_TRUE(named);
    EXPECT_EQ(named->Name(), "Named");
}

} // namespace
