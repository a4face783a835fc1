#include "Runtime/MeshUtility/SkinnedMeshRecolorable.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

using engine::Color;
using engine::Mesh;
using engine::SceneObject;
using Ostrane::Runtime::MeshUtility::SkinnedMeshRecolorable;
using Colors = SkinnedMeshRecolorable::Colors;

namespace {

const Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kGrey{0.5f, 0.5f, 0.5f, 1};
const Color kWhite{1, 1, 1, 1}, kHalf{0.5f, 0.5f, 0.5f, 0.5f}, kNone{0, 0, 0, 0};

/// Six vertices in three submeshes: 2 shared by submeshes 0 and 1, 3 and 4 by 1 and 2, 5 unused.
std::shared_ptr<Mesh> Body() {
    auto m = std::make_shared<Mesh>();
    m->SetName("Body");
    m->positions.assign(6, engine::Vec3(0));
    m->submeshes = {{1, 0, 2}, {2, 3, 4}, {4, 3, 4}};
    return m;
}

/// The same colours for every submesh of the body.
std::vector<Colors> All(Colors c) { return {c, c, c}; }

/// A character whose recolourer is set up when it is activated, as a scene sets it up.
SkinnedMeshRecolorable& Character(const std::shared_ptr<Mesh>& mesh, std::vector<Colors> colors,
                                  bool withRenderer = true) {
    auto& o = SceneObject::CreateDormant("Gunman");
    auto& renderer = o.AddComponent<engine::SkinnedMeshRenderer>();
    renderer.sharedMesh = mesh;
    auto& r = o.AddComponent<SkinnedMeshRecolorable>();
    if (withRenderer) r.renderer = &renderer;
    r.originMesh = mesh;
    r.colors = std::move(colors);
    engine::World::Get().Activate(o);
    return r;
}

const std::shared_ptr<Mesh>& Shown(const SkinnedMeshRecolorable& r) {
    return r.Owner().GetComponent<engine::SkinnedMeshRenderer>()->sharedMesh;
}

} // namespace

TEST(SkinnedMeshRecolorable, CharactersInTheSameColoursShareOneCopyUntilOneIsRecoloured) {
    auto body = Body();
    auto& a = Character(body, All({kGrey, kHalf}));
    auto& b = Character(body, All({kGrey, kHalf}));
    ASSERT_TRUE(a.Instantiated());
    EXPECT_NE(Shown(a), body); // the source mesh itself is never written
    EXPECT_EQ(Shown(a), Shown(b));
    EXPECT_EQ(SkinnedMeshRecolorable::CachedCopyCount(), 1);
    EXPECT_EQ(Shown(a)->Name(), "Body " + std::to_string(a.GetInstanceID()));
    EXPECT_TRUE(body->colors.empty());

    a.RuntimeRecolorBase(0, kBlue);
    EXPECT_NE(Shown(a), Shown(b));
    EXPECT_EQ(SkinnedMeshRecolorable::CachedCopyCount(), 2);
    EXPECT_EQ(Shown(a)->colors[0], kBlue);
    EXPECT_EQ(Shown(b)->colors[0], kGrey); // the other's copy is untouched

    b.RuntimeRecolorBase(0, kBlue); // now both are blue: the same cached copy again
    EXPECT_EQ(Shown(a), Shown(b));
    a.RuntimeRecolorBase(0, kGrey);
    a.RuntimeRecolorBase(0, Color{0.501f, 0.5f, 0.5f, 1}); // quantises to the grey key
    EXPECT_EQ(SkinnedMeshRecolorable::CachedCopyCount(), 2);
    EXPECT_EQ(Shown(a)->Name(), "Body " + std::to_string(a.GetInstanceID())); // the first copy, back from the cache

    // Specular is written in place on the shared copy: both sharers show it.
    b.RuntimeRecolorSpecular(2, kRed);
    a.RuntimeRecolorBase(0, kBlue);
    EXPECT_EQ(Shown(a), Shown(b));
    EXPECT_EQ(Shown(a)->uv2[4], engine::Vec4(1, 0, 0, 1));
    EXPECT_EQ(Shown(a)->uv2[0], engine::Vec4(0.5f));
    EXPECT_EQ(SkinnedMeshRecolorable::CachedCopyCount(), 2);

    // Another source mesh gets copies of its own.
    Character(Body(), All({kGrey, kHalf}));
    EXPECT_EQ(SkinnedMeshRecolorable::CachedCopyCount(), 3);
}

TEST(SkinnedMeshRecolorable, ColoursAreFittedToTheSubmeshesAndWrittenPerVertex) {
    struct Case {
        const char* name;
        std::vector<Colors> given;
        std::vector<Colors> fitted;
        std::string key;
    };
    const Case cases[] = {
        {"two on three repeat the last",
         {{kRed, kHalf}, {kBlue, kNone}},
         {{kRed, kHalf}, {kBlue, kNone}, {kBlue, kNone}},
         "FF0000FF80808080"
         "0000FFFF00000000"},
        {"four on three keep the first three",
         {{kRed, kHalf}, {kBlue, kNone}, {kGrey, kNone}, {kWhite, kWhite}},
         {{kRed, kHalf}, {kBlue, kNone}, {kGrey, kNone}},
         "FF0000FF80808080"
         "0000FFFF00000000"
         "808080FF00000000"
         "FFFFFFFFFFFFFFFF"},
        {"none give white and half white", {}, {{kWhite, kHalf}, {kWhite, kHalf}, {kWhite, kHalf}}, ""},
    };
    for (const Case& c : cases) {
        auto& r = Character(Body(), c.given);
        ASSERT_EQ(r.colors.size(), c.fitted.size()) << c.name;
        for (size_t i = 0; i < c.fitted.size(); ++i) {
            EXPECT_EQ(r[static_cast<int>(i)].baseColor, c.fitted[i].baseColor) << c.name << " " << i;
            EXPECT_EQ(r[static_cast<int>(i)].specularColor, c.fitted[i].specularColor) << c.name << " " << i;
        }
        EXPECT_EQ(r.ColorKey(), c.key) << c.name; // from the colours as given
        EXPECT_EQ(r.SubMeshCount(), 3);
    }

    // Per vertex: a vertex in several submeshes takes the last one's colours, an unused one zero.
    auto& r = Character(Body(), {{kRed, kHalf}, {kBlue, kNone}, {kGrey, kWhite}});
    const Mesh& m = *Shown(r);
    EXPECT_EQ(m.colors, (std::vector<Color>{kRed, kRed, kBlue, kGrey, kGrey, kNone}));
    EXPECT_EQ(m.uv2, (std::vector<engine::Vec4>{engine::Vec4(0.5f), engine::Vec4(0.5f), engine::Vec4(0),
                                                engine::Vec4(1), engine::Vec4(1), engine::Vec4(0)}));
    EXPECT_EQ(r.SubMeshVerticies(), (std::vector<std::vector<int>>{{1, 0, 2}, {2, 3, 4}, {4, 3}}));
    EXPECT_EQ(SkinnedMeshRecolorable::OneVertexArrPerSubmesh(m, true),
              (std::vector<std::vector<int>>{{0, 1, 2}, {2, 3, 4}, {3, 4}}));
}

TEST(SkinnedMeshRecolorable, MissingPartsLeaveItUnsetAndRecoloursDoNothing) {
    engine::LogCapture log;
    auto body = Body();

    auto& noMesh = Character(nullptr, {{kGrey, kHalf}});
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "No mesh selected"), 1);
    EXPECT_FALSE(noMesh.Instantiated());
    noMesh.RuntimeRecolorBase(0, kBlue);
    noMesh.RuntimeRecolorSpecular(0, kBlue);

    auto& noRenderer = Character(body, {{kGrey, kHalf}}, false);
    EXPECT_FALSE(noRenderer.Instantiated());
    noRenderer.RuntimeRecolorBase(0, kBlue);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1); // no renderer is silent

    auto& set = Character(body, {{kGrey, kHalf}});
    auto shown = Shown(set);
    set.RuntimeRecolorBase(3, kBlue); // past the colours
    set.RuntimeRecolorSpecular(-1, kBlue);
    EXPECT_EQ(Shown(set), shown);
    EXPECT_EQ(shown->colors[0], kGrey);

    engine::World::Get().Destroy(*set.Owner().GetComponent<engine::SkinnedMeshRenderer>());
    engine::World::Get().Tick(0);
    set.RuntimeRecolorBase(0, kBlue);
    set.RuntimeRecolorSpecular(0, kBlue);
    EXPECT_EQ(shown->colors[0], kGrey);
    EXPECT_EQ(SkinnedMeshRecolorable::CachedCopyCount(), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}
