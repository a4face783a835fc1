// Static props coloured per submesh through a shared stream mesh.
#include "Runtime/MeshUtility/VertexStreamsRecolorable.h"

#include "engine/core/World.h"

#include <gtest/gtest.h>

using Ostrane::Runtime::MeshUtility::VertexStreamsRecolorable;
using Colors = VertexStreamsRecolorable::Colors;
using engine::Color;

namespace {

/// Two quads sharing vertex 2 (submesh 0: 0-1-2, 0-2-3; submesh 1: 2-4-5), and vertex 6 unused.
std::shared_ptr<engine::Mesh> TwoPartMesh() {
    // A fresh mesh on each call, equal in content but a different object, which lets a test tell
    // sharing by mesh identity from sharing by content.
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetName("Crate");
    for (int i = 0; i < 7; ++i) mesh->positions.push_back({float(i), 0, 0});
    mesh->submeshes = {{0, 1, 2, 0, 2, 3}, {2, 4, 5}};
    return mesh;
}

// Keeps one crate for the whole test, so props given it have the same source mesh. The tests
// compare the cached stream count with absolute numbers, so the cache has to be empty when each
// one begins.
struct Streams : ::testing::Test {
    std::shared_ptr<engine::Mesh> crate = TwoPartMesh();

    // Builds the prop dormant, fills in its fields and only then activates it. An absent `colors`
    // leaves the component's own list as it was; without a renderer that pointer simply stays
    // unset.
    VertexStreamsRecolorable& Prop(std::shared_ptr<engine::Mesh> mesh, std::optional<std::vector<Colors>> colors,
                                   bool withRenderer = true) {
        auto& o = engine::SceneObject::CreateDormant("Prop");
        auto& filter = o.AddComponent<engine::MeshFilter>();
        filter.sharedMesh = std::move(mesh);
        auto& recolor = o.AddComponent<VertexStreamsRecolorable>();
        recolor.filter = &filter;
        if (withRenderer) recolor.renderer = &o.AddComponent<engine::MeshRenderer>();
        if (colors) recolor.colors = *colors;
        // Everything must be assigned by now: callers read the padded colours right after this
        // returns, with no tick in between.
        engine::World::Get().Activate(o);
        return recolor;
    }
};

const Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kGrey{0.5f, 0.5f, 0.5f, 0.5f}, kShiny{1, 1, 1, 1};

TEST_F(Streams, PropsWithTheSameMeshAndColoursShareOneStreamMeshWhateverTheLabels) {
    VertexStreamsRecolorable& a = Prop(crate, std::vector<Colors>{{"body", kRed, kGrey}, {"lid", kBlue, kGrey}});
    VertexStreamsRecolorable& b = Prop(crate, std::vector<Colors>{{"renamed", kRed, kGrey}, {"lid", kBlue, kGrey}});
    VertexStreamsRecolorable& c = Prop(crate, std::vector<Colors>{{"body", kRed, kGrey}, {"lid", kBlue, kShiny}});
    VertexStreamsRecolorable& d =
        Prop(TwoPartMesh(), std::vector<Colors>{{"body", kRed, kGrey}, {"lid", kBlue, kGrey}});
    EXPECT_EQ(a.VertexStreamsMesh(), b.VertexStreamsMesh());
    EXPECT_NE(a.VertexStreamsMesh(), c.VertexStreamsMesh());
    EXPECT_NE(a.VertexStreamsMesh(), d.VertexStreamsMesh()); // another source mesh
    // One mesh shared by a and b, one for c's other specular colour and one for d's other source
    // mesh.
    EXPECT_EQ(VertexStreamsRecolorable::CachedStreamCount(), 3);
    EXPECT_EQ(a.renderer->additionalVertexStreams, a.VertexStreamsMesh());
    // For each submesh the key holds the base colour, then the specular colour, as RRGGBBAA in
    // hex. Grey's 0.5 is 127.5 of 255 and comes out as 80, in alpha too. Labels take no part,
    // which is why b matches a.
    EXPECT_EQ(a.ColorKey(),
              "FF0000FF80808080"
              "0000FFFF80808080");
    // The shared mesh carries the id of the prop that first needed it, here a, even when b uses
    // it.
    EXPECT_EQ(a.VertexStreamsMesh()->Name(), "Crate " + std::to_string(a.GetInstanceID()));
}

TEST_F(Streams, EachSubmeshColoursItsVerticesTheLaterOneWinningSharedOnesAndUnusedOnesStayZero) {
    VertexStreamsRecolorable& prop = Prop(crate, std::vector<Colors>{{"", kRed, kGrey}, {"", kBlue, kShiny}});
    const engine::Mesh& streams = *prop.VertexStreamsMesh();
    EXPECT_EQ(streams.positions, crate->positions);
    EXPECT_TRUE(streams.normals.empty());
    EXPECT_TRUE(streams.submeshes.empty());
    // Submesh 0 paints 0 to 3 red, then submesh 1 paints 2, 4 and 5 blue, so the shared vertex 2
    // ends up blue. No submesh reaches vertex 6.
    const std::vector<Color> expected{kRed, kRed, kBlue, kRed, kBlue, kBlue, Color::Clear()};
    EXPECT_EQ(streams.colors, expected);
    // The specular colour travels in uv2 and follows the same order: grey at vertex 0, the later
    // submesh's white at vertex 2, zero at the unused vertex 6.
    EXPECT_EQ(streams.uv2[0], engine::Vec4(0.5f));
    EXPECT_EQ(streams.uv2[2], engine::Vec4(1));
    EXPECT_EQ(streams.uv2[6], engine::Vec4(0));
    EXPECT_EQ(prop.SubMeshVerticies(), (std::vector<std::vector<int>>{{0, 1, 2, 3}, {2, 4, 5}}));
}

TEST_F(Streams, AbsentOrShortColourListsArePaddedWithWhiteAndHalfWhite) {
    VertexStreamsRecolorable& absent = Prop(crate, std::nullopt);
    // Padding is written back into the component's own list, one entry for each submesh.
    ASSERT_EQ(absent.colors.size(), 2u);
    for (const Colors& c : absent.colors) {
        EXPECT_EQ(c.baseColor, Color::White());
        EXPECT_EQ(c.specularColor, kGrey);
    }
    EXPECT_EQ(absent.ColorKey(), "FFFFFFFF80808080FFFFFFFF80808080");

    // One colour for two submeshes: the given entry is kept and only the second is filled in.
    VertexStreamsRecolorable& shortList = Prop(crate, std::vector<Colors>{{"", kRed, kShiny}});
    ASSERT_EQ(shortList.colors.size(), 2u);
    EXPECT_EQ(shortList.colors[0].baseColor, kRed);
    EXPECT_EQ(shortList.ColorKey(),
              "FF0000FFFFFFFFFF"
              "FFFFFFFF80808080");
    // Vertex 4 belongs to submesh 1 alone, so it shows the padded colour.
    EXPECT_EQ(shortList.VertexStreamsMesh()->colors[4], Color::White());
}

TEST_F(Streams, WithoutAMeshOrARendererNothingHappens) {
    VertexStreamsRecolorable& noMesh = Prop(nullptr, std::nullopt);
    EXPECT_EQ(noMesh.SubMeshCount(), 0);
    EXPECT_EQ(noMesh.renderer->additionalVertexStreams, nullptr);
    VertexStreamsRecolorable& noRenderer = Prop(crate, std::nullopt, false);
    EXPECT_EQ(noRenderer.VertexStreamsMesh(), nullptr);
    // Neither prop may leave an entry in the cache, the one with a mesh but no renderer included.
    EXPECT_EQ(VertexStreamsRecolorable::CachedStreamCount(), 0);
}

TEST(VertexLists, DistinctVerticesPerSubmeshInFirstUseOrderOrSorted) {
    engine::Mesh mesh;
    mesh.positions.resize(5);
    // Submesh 0 first meets 3, 1 and 0, skips the repeated 1 and 3, then adds 4. Vertex 2 is in no
    // triangle and so in no list. The empty submesh still gets its own empty list, which keeps
    // list positions equal to submesh indices.
    mesh.submeshes = {{3, 1, 0, 1, 3, 4}, {}};
    EXPECT_EQ(VertexStreamsRecolorable::OneVertexArrPerSubmesh(mesh, false),
              (std::vector<std::vector<int>>{{3, 1, 0, 4}, {}}));
    EXPECT_EQ(VertexStreamsRecolorable::OneVertexArrPerSubmesh(mesh, true),
              (std::vector<std::vector<int>>{{0, 1, 3, 4}, {}}));
}

} // namespace
