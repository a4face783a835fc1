/*
 * Checks meshes as plain vertex and index arrays: copying, upload versions, submesh lists,
 * consistency checks and the JSON format. Most tests start from a fresh TwoSubmeshMesh, change or
 * spoil one thing and compare with the untouched data. Per-vertex arrays must match the number of
 * positions, and the arrays can be edited freely until Upload marks the mesh as changed.
 */
#include "engine/core/Core.h"
#include "engine/graphics/AssetFiles.h"
#include "engine/graphics/Mesh.h"
#include "engine/scene/Assets.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
// Two quads sharing vertex 2: submesh 0 uses 0..3, submesh 1 uses 2..5.
std::shared_ptr<Mesh> TwoSubmeshMesh() {
    auto m = std::make_shared<Mesh>();
    m->SetName("Body");
    for (int i = 0; i < 6; ++i) m->positions.push_back({float(i), 0, 0});
    m->colors.assign(6, Color::White());
    m->uv2.assign(6, Vec4(0.5f));
    // Submesh 0 has two triangles over vertices 0 to 3 and submesh 1 has one over 2, 4 and 5.
    // Vertex 2 belongs to both, so a write through either list changes it.
    m->submeshes = {{0, 1, 2, 0, 2, 3}, {2, 4, 5}};
    m->bindPoses = {Mat4(1)};
    // Default weights refer to bone 0, so the single bind pose above is enough for the mesh to be
    // valid.
    m->boneWeights.assign(6, BoneWeight{});
    return m;
}
} // namespace

TEST(Mesh, CopyIsIndependentAndHasItsOwnIdentity) {
    auto src = TwoSubmeshMesh();
    auto copy = src->Copy();
    EXPECT_NE(copy.get(), src.get());
    EXPECT_NE(copy->GetInstanceID(), src->GetInstanceID());
    EXPECT_EQ(copy->Name(), "Body");
    EXPECT_EQ(copy->positions, src->positions);
    EXPECT_EQ(copy->submeshes, src->submeshes);
    EXPECT_EQ(copy->boneWeights, src->boneWeights);
    EXPECT_EQ(copy->bindPoses, src->bindPoses);

    // Changes one element in several arrays of the copy, including an inner index list. If any of
    // these were shared, the matching check on the source would fail.
    copy->colors[0] = Color(1, 0, 0, 1);
    copy->uv2[0] = Vec4(0.1f, 0.2f, 0.3f, 0.4f);
    copy->positions[1].y = 5;
    copy->submeshes[1].push_back(0);
    copy->SetName("Body -7");
    EXPECT_EQ(src->colors[0], Color::White());
    EXPECT_EQ(src->uv2[0], Vec4(0.5f));
    EXPECT_EQ(src->positions[1].y, 0);
    EXPECT_EQ(src->submeshes[1].size(), 3u);
    EXPECT_EQ(src->Name(), "Body");
}

TEST(Mesh, ColourAndChannel2WritesStayReadableAndBumpTheUploadVersion) {
    auto m = TwoSubmeshMesh();
    const uint64_t before = m->UploadVersion();
    std::vector<Color> colors(6, Color::Clear());
    std::vector<Vec4> spec(6, Vec4(0));
    // Writes only the vertices that submesh 1 uses: 2, 4 and 5. Vertices 0 and 1 keep the cleared
    // values, which the last two checks confirm.
    for (uint32_t v : m->Triangles(1)) {
        colors[v] = Color(0.2f, 0.4f, 1, 1);
        spec[v] = Vec4(0.9f, 0.8f, 0.7f, 0.6f);
    }
    m->colors = colors;
    m->uv2 = spec;
    // Replacing the arrays is not enough by itself; Upload raises the version, and the arrays stay
    // readable afterwards.
    m->Upload();
    EXPECT_GT(m->UploadVersion(), before);
    EXPECT_EQ(m->colors[4], Color(0.2f, 0.4f, 1, 1));
    EXPECT_EQ(m->uv2[2], Vec4(0.9f, 0.8f, 0.7f, 0.6f));
    EXPECT_EQ(m->colors[0], Color::Clear());
    EXPECT_EQ(m->uv2[1], Vec4(0));
}

TEST(Mesh, SubmeshIndexListsAreKeptPerSubmesh) {
    Mesh m;
    m.positions.assign(4, Vec3(0));
    m.SetTriangles({0, 1, 2}, 0);
    m.SetTriangles({1, 2, 3}, 2); // grows the list; submesh 1 stays empty
    ASSERT_EQ(m.SubmeshCount(), 3);
    EXPECT_EQ(m.Triangles(0), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_TRUE(m.Triangles(1).empty());
    EXPECT_EQ(m.Triangles(2), (std::vector<uint32_t>{1, 2, 3}));
    LogCapture log;
    // An index past the end gives an empty list and a logged error, so the caller can loop over
    // the result without a check.
    EXPECT_TRUE(m.Triangles(7).empty());
    EXPECT_EQ(log.Count(LogLevel::Error, "no submesh 7"), 1);
}

// Each case spoils one array of a valid six-vertex mesh, and the message must name the problem.
// The lambdas capture nothing, which is what lets them convert to plain function pointers.
TEST(Mesh, ValidateNamesInconsistentData) {
    struct Case {
        const char* what;
        void (*spoil)(Mesh&);
        const char* expect;
    } cases[] = {
        {"colours short", [](Mesh& m) { m.colors.pop_back(); }, "colors"},
        {"uv2 long", [](Mesh& m) { m.uv2.push_back(Vec4(0)); }, "uv2"},
        {"index past end", [](Mesh& m) { m.submeshes[1][0] = 99; }, "indexes past"},
        {"not triangles", [](Mesh& m) { m.submeshes[0].pop_back(); }, "triangle list"},
        {"bone without pose", [](Mesh& m) { m.boneWeights[0].index[0] = 3; }, "bind pose"},
    };
    // The base mesh must pass first; otherwise a message below might not come from the damage done
    // by its case.
    EXPECT_EQ(TwoSubmeshMesh()->Validate(), "");
    for (auto& c : cases) {
        auto m = TwoSubmeshMesh();
        c.spoil(*m);
        EXPECT_NE(m->Validate().find(c.expect), std::string::npos) << c.what << ": " << m->Validate();
    }
}

TEST(MeshFile, RoundTripsThroughJsonAndAcceptsNestedLists) {
    auto src = TwoSubmeshMesh();
    src->uv0.assign(6, Vec2(0.25f, 0.75f));
    auto back = ParseMeshJson(MeshToJson(*src), "body.mesh.json");
    ASSERT_TRUE(back);
    // The name stored in the JSON wins over the file name body.mesh.json. The nested example below
    // stores no name and takes "tri" from its file.
    EXPECT_EQ(back->Name(), "Body");
    EXPECT_EQ(back->positions, src->positions);
    EXPECT_EQ(back->uv0, src->uv0);
    EXPECT_EQ(back->uv2, src->uv2);
    EXPECT_EQ(back->colors, src->colors);
    EXPECT_EQ(back->submeshes, src->submeshes);
    EXPECT_EQ(back->boneWeights, src->boneWeights);
    // The source has no normals, so none are written; the parser fills in one for each of the six
    // vertices.
    EXPECT_EQ(back->normals.size(), 6u); // recalculated when absent

    auto nested = ParseMeshJson(R"({"positions": [[0,0,0],[1,0,0],[0,1,0]], "submeshes": [[0,1,2]]})", "tri.mesh.json");
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->Name(), "tri");
    EXPECT_EQ(nested->positions[2], Vec3(0, 1, 0));
}

TEST(MeshFile, BadDataIsALoggedErrorNamingTheFile) {
    // Each text breaks one rule, such as two numbers where positions need three each, or index 5
    // with three vertices. 4294967298 is 2^32 + 2: cut to 32 bits it would become 2, a valid
    // index, so the range must be checked before converting.
    const char* bad[] = {
        R"({"positions": [0, 0], "submeshes": []})",
        R"({"positions": [0,0,0, 1,0,0, 0,1,0], "submeshes": [[0, 1, 5]]})",
        R"({"positions": [0,0,0], "colors": [[1,1,1,1],[1,1,1,1]]})",
        R"(not json)",
        // Numbers the fields cannot hold are errors, not wrapped or undefined conversions.
        R"({"positions": [0,0,0, 1,0,0, 0,1,0], "submeshes": [[0, 1, -40.0]]})",
        R"({"positions": [0,0,0, 1,0,0, 0,1,0], "submeshes": [[0, 1, 1.5]]})",
        R"({"positions": [0,0,0, 1,0,0, 0,1,0], "submeshes": [[0, 1, 4294967298]]})",
        R"({"positions": [0,0,0, 1,0,0, 1e300,1,0]})",
        R"({"positions": [0,0,0], "boneWeights": [1e20,0,0,0, 1,0,0,0]})",
        R"({"positions": [0,0,0], "boneWeights": [{"index": [0], "weight": "heavy"}]})",
        R"({"positions": [0,0,0], "submeshes": 3})",
    };
    for (const char* text : bad) {
        // A new capture for each text, so that exactly one error is counted for it and none
        // carries over from the text before.
        LogCapture log;
        EXPECT_EQ(ParseMeshJson(text, "broken.mesh.json"), nullptr) << text;
        EXPECT_EQ(log.Count(LogLevel::Error, "broken.mesh.json"), 1) << text;
    }
    LogCapture log;
    EXPECT_EQ(LoadMeshFile("/nonexistent/x.mesh.json"), nullptr);
    EXPECT_EQ(LoadMeshFile("/dev/zero"), nullptr); // a device, not a file: never read
    EXPECT_EQ(Assets::Load<Mesh>("/dev/zero"), nullptr);
    // One error for each of the three calls above: two straight to the file loader and one through
    // Assets.
    EXPECT_EQ(log.Count(LogLevel::Error, "cannot read"), 3);
}
