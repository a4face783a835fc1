#include "engine/core/Core.h"
#include "engine/graphics/AssetFiles.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Sprite.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Content.h"

#include <gtest/gtest.h>

using namespace engine;

// The same name gives the same id from a literal or a std::string, and case counts. That is what
// lets callers look an id up once and keep it.
TEST(Material, PropertyIdsAreStablePerNameAndDistinct) {
    int base = Shader::PropertyToID("_BaseColor");
    EXPECT_EQ(base, Shader::PropertyToID(std::string("_BaseColor")));
    EXPECT_NE(base, Shader::PropertyToID("_SpecColor"));
    EXPECT_NE(base, Shader::PropertyToID("_basecolor"));
}

TEST(Material, NamedColourFloatAndTextureProperties) {
    Material m;
    // GetColor cannot tell an unset colour from one set to white, so HasColor is the way to ask.
    EXPECT_FALSE(m.HasColor("_BaseColor"));
    EXPECT_EQ(m.GetColor("_BaseColor"), Color::White()); // unset reads white
    m.SetColor("_BaseColor", Color(1, 0, 0, 1));
    m.SetColor("_BaseColor", Color(0, 1, 0, 1)); // overwrite, not a second entry
    m.SetFloat("_Smoothness", 0.7f);
    m.SetTexture("_MainTex", Texture::White());
    EXPECT_EQ(m.properties.Colors().size(), 1u);
    EXPECT_EQ(m.GetColor("_BaseColor"), Color(0, 1, 0, 1));
    EXPECT_FLOAT_EQ(m.GetFloat("_Smoothness"), 0.7f);
    EXPECT_EQ(m.properties.GetTexture(Shader::PropertyToID("_MainTex")), Texture::White());

    // A copy has its own property values and its own instance id: turning it black must leave the
    // original green.
    auto copy = m.Copy();
    copy->SetColor("_BaseColor", Color::Black());
    EXPECT_EQ(m.GetColor("_BaseColor"), Color(0, 1, 0, 1));
    EXPECT_NE(copy->GetInstanceID(), m.GetInstanceID());
}

// Overrides belong to the renderer and are handed in and out by value. Setting a block replaces
// the whole set, so a second writer has to read, extend and write back.
TEST(MaterialPropertyBlock, RendererKeepsACopyThatOthersCanReadBackAndExtend) {
    auto& r = SceneObject::Create("Marker").AddComponent<MeshRenderer>();
    EXPECT_FALSE(r.HasPropertyBlock());
    const int color = Shader::PropertyToID("_Color");
    const int glow = Shader::PropertyToID("_Glow");

    MaterialPropertyBlock mine;
    mine.SetFloat(glow, 2);
    r.SetPropertyBlock(mine);
    mine.SetFloat(glow, 5); // the renderer holds a copy
    ASSERT_TRUE(r.HasPropertyBlock());

    // Another writer reads the block first so the existing overrides survive.
    MaterialPropertyBlock theirs;
    // Brings in glow = 2, the value at the time of the set and not the later 5. Without this read
    // the next set would drop it.
    r.GetPropertyBlock(theirs);
    theirs.SetColor(color, Color(0, 0, 1, 1));
    r.SetPropertyBlock(theirs);

    MaterialPropertyBlock now;
    r.GetPropertyBlock(now);
    EXPECT_TRUE(now.HasColor(color));
    EXPECT_EQ(now.GetColor(color), Color(0, 0, 1, 1));
    EXPECT_FLOAT_EQ(now.GetFloat(glow), 2);
    // Colours and floats are kept apart, so an id set as a colour does not also show up as a
    // float.
    EXPECT_FALSE(now.HasFloat(color));

    // Setting an empty block is how overrides are removed; afterwards the renderer reports having
    // none.
    r.SetPropertyBlock(MaterialPropertyBlock{});
    EXPECT_FALSE(r.HasPropertyBlock());
}

TEST(MaterialFile, ParsesPropertiesAndRejectsBadData) {
    auto tex = std::make_shared<Texture>(2, 2);
    std::string asked;
    // Stands in for real texture loading and records the path it is given, so the test can see
    // that the path arrives exactly as written in the JSON.
    TextureResolver resolve = [&](const std::string& p) {
        asked = p;
        return tex;
    };
    auto m = ParseMaterialJson(R"({"shader": "Character", "blend": "Alpha", "cull": "Back",
        "colors": {"_BaseColor": [0.2, 0.4, 0.6]}, "floats": {"_Smoothness": 0.5},
        "textures": {"_MainTex": "textures/skin.png"}})",
                               "hero.material.json", resolve);
    ASSERT_TRUE(m);
    // The name is the file name without .material.json. Further down, a colour with three numbers
    // gets alpha 1.
    EXPECT_EQ(m->Name(), "hero");
    EXPECT_EQ(m->shader, "Character");
    EXPECT_EQ(m->blend, BlendMode::Alpha);
    EXPECT_TRUE(m->cullBackFaces);
    EXPECT_TRUE(m->Copy()->cullBackFaces);
    EXPECT_EQ(m->GetColor("_BaseColor"), Color(0.2f, 0.4f, 0.6f, 1));
    EXPECT_FLOAT_EQ(m->GetFloat("_Smoothness"), 0.5f);
    EXPECT_EQ(asked, "textures/skin.png");

    // The capture starts after the good parse. Each of the six bad texts must return null and log
    // one error with the file name, hence the count of 6.
    LogCapture log;
    EXPECT_EQ(ParseMaterialJson(R"({"blend": "Glass"})", "bad.material.json"), nullptr);
    EXPECT_EQ(ParseMaterialJson(R"({"cull": "Front"})", "bad.material.json"), nullptr);
    EXPECT_EQ(ParseMaterialJson(R"({"colors": {"_BaseColor": [1]}})", "bad.material.json"), nullptr);
    // Out-of-range numbers are errors rather than undefined conversions.
    EXPECT_EQ(ParseMaterialJson(R"({"renderQueue": 1e30})", "bad.material.json"), nullptr);
    // JSON numbers are doubles, while a float ends near 3.4e38. Both -1e300 and the 1e40 below are
    // therefore too large to store.
    EXPECT_EQ(ParseMaterialJson(R"({"floats": {"_Smoothness": -1e300}})", "bad.material.json"), nullptr);
    EXPECT_EQ(ParseMaterialJson(R"({"colors": {"_BaseColor": [1, 1, 1e40]}})", "bad.material.json"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "bad.material.json"), 6);
}

TEST(GraphicsAssets, LoadThroughTheContentRegistryOncePerProcess) {
    // The relative paths below are resolved against this root, so it has to be set before the
    // first load.
    Content::SetRoot(std::filesystem::path(POSSE_FIXTURES_DIR) / "graphics");
    auto quad = Assets::Load<Mesh>("meshes/Quad.mesh.json");
    ASSERT_TRUE(quad);
    EXPECT_EQ(quad->SubmeshCount(), 2);
    // Compares pointers: the second load returns the same mesh object. Changing a loaded asset
    // would therefore be seen by its other users.
    EXPECT_EQ(Assets::Load<Mesh>("meshes/Quad.mesh.json"), quad);
    auto red = Assets::Load<Material>("materials/Red.material.json");
    ASSERT_TRUE(red);
    EXPECT_EQ(red->GetColor("_BaseColor"), Color(1, 0, 0, 1));
    auto panel = Assets::Load<Sprite>("sprites/Panel.sprite.json");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->Size(), Vec2(2, 1));

    LogCapture log;
    // A texture that cannot be loaded fails the whole material instead of leaving a material
    // without it.
    EXPECT_EQ(Assets::Load<Material>("materials/Broken.material.json"), nullptr);
    EXPECT_GE(log.Count(LogLevel::Error, "textures/Missing.png"), 1); // the texture, then the material
    EXPECT_EQ(log.Count(LogLevel::Error, "Broken.material.json"), 1);
}
