// Baked navmesh files: the bake tool's round trip, damaged files, and levels that name a file.
#include "NavLevel.h"
#include "engine/navigation/NavBake.h"
#include "engine/scene/Content.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <DetourNavMesh.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>

#include <fstream>

using namespace engine;

namespace {
// The wall level as a geometry description: a 30 × 30 floor and a wall across x = 0.
const char* kWallLevel = R"({
  "navigation": {"agentRadius": 0.4},
  "geometry": [
    {"box": [30, 0.5, 30], "position": [0, -0.25, 0]},
    {"box": [1, 2, 12], "position": [0, 1, 0], "walkable": false},
    {"positions": [[20, 0, -2], [20, 0, 2], [24, 0, 2], [24, 0, -2]], "triangles": [0, 1, 2, 0, 2, 3]}
  ]
})";

// The stream is a temporary that closes before the function returns, so the file can be read
// straight away. Binary mode keeps line ends unchanged.
void Write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Stream buffer iterators read raw bytes and skip no whitespace. A file that can't be opened
    // gives an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Takes the same description as the bake, but goes through settings, geometry and build in memory,
// which gives the tests something to compare a baked file with.
std::shared_ptr<NavMesh> BuildLive(const char* description) {
    NavGeometry g;
    std::string error;
    auto json = nlohmann::json::parse(description);
    NavigationSettings s;
    // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and so need
    // a void function.
    EXPECT_TRUE(s.Apply(json["navigation"], error));
    EXPECT_TRUE(g.AddJson(json, error)) << error;
    return NavMesh::Build(g, s, error);
}
} // namespace

TEST(NavMeshFile, BakedFileLoadsAsTheSameNavmesh) {
    navtest::TempDir dir;
    Write(dir.Path() / "level.json", kWallLevel);
    std::string error;
    NavBakeResult result;
    // The default settings passed in are just a starting point: the description's own navigation
    // section sets the radius to 0.4, which is checked further down.
    ASSERT_TRUE(
        BakeNavMesh(dir.Path() / "level.json", dir.Path() / "level.navmesh", NavigationSettings{}, error, &result))
        << error;
    // Two boxes of 12 triangles each, plus the two triangles listed by index: 26.
    EXPECT_EQ(result.triangles, 12 * 2 + 2);
    EXPECT_GT(result.polygons, 0);
    EXPECT_EQ(result.bytes, std::filesystem::file_size(dir.Path() / "level.navmesh"));

    auto loaded = NavMesh::Load(dir.Path() / "level.navmesh", error);
    ASSERT_TRUE(loaded) << error;
    auto live = BuildLive(kWallLevel);
    ASSERT_TRUE(live);
    // This needs the build to be deterministic, with the same input giving the same bytes on each
    // run.
    EXPECT_EQ(loaded->ToBytes(), live->ToBytes()) << "a bake is byte for byte the live build";
    // Writing the loaded mesh out again must give the file's exact bytes, so loading loses
    // nothing.
    EXPECT_EQ(loaded->ToBytes(), ReadBytes(dir.Path() / "level.navmesh"));
    EXPECT_FLOAT_EQ(loaded->Settings().agentRadius, 0.4f) << "the file's settings were used and kept";
    EXPECT_EQ(loaded->PolygonCount(), live->PolygonCount());

    std::vector<Vec3> a, b;
    ASSERT_TRUE(loaded->FindPath({-5, 0, 0}, {5, 0, 0}, a));
    ASSERT_TRUE(live->FindPath({-5, 0, 0}, {5, 0, 0}, b));
    EXPECT_EQ(a, b);
    Vec3 hit;
    // The patch given by positions covers x = 20 to 24, while the box floor ends at x = 15. A hit
    // at x = 22 can therefore come from the patch alone.
    EXPECT_TRUE(loaded->SamplePosition({22, 0, 0}, 0.3f, hit)) << "mesh entries are part of the floor";
}

TEST(NavMeshFile, ALevelNamingABakedFileWalksOnIt) {
    navtest::TempDir dir;
    Write(dir.Path() / "level.json", kWallLevel);
    std::string error;
    ASSERT_TRUE(BakeNavMesh(dir.Path() / "level.json", dir.Path() / "level.navmesh", NavigationSettings{}, error))
        << error;
    Content::SetRoot(dir.Path());
    auto& surface = navtest::Surface();
    // The name is relative to the content root and must be set before the first tick, when the
    // surface starts.
    surface.bakedFile = "level.navmesh"; // a content path; no geometry in the scene at all
    auto& agent = navtest::Agent("Walker", {-5, 0, 0});
    World::Get().Tick(1.0 / 60);
    ASSERT_TRUE(surface.GetNavMesh());
    EXPECT_EQ(NavigationWorld::Get().Current(), surface.GetNavMesh());
    // Start and goal lie on opposite sides of the wall, and the file is the one source of the
    // route.
    agent.SetDestination({5, 0, 0});
    EXPECT_TRUE(
        navtest::RunUntil([&] { return glm::distance(agent.GetTransform().Position(), Vec3(5, 0, 0)) < 0.3f; }, 20));
}

TEST(NavMeshFile, MissingOrDamagedFilesAreLoggedAndLoadNothing) {
    navtest::TempDir dir;
    Write(dir.Path() / "level.json", kWallLevel);
    std::string error;
    ASSERT_TRUE(BakeNavMesh(dir.Path() / "level.json", dir.Path() / "good.navmesh", NavigationSettings{}, error));
    std::vector<uint8_t> good = ReadBytes(dir.Path() / "good.navmesh");
    auto save = [&](const char* name, std::vector<uint8_t> bytes) {
        std::ofstream(dir.Path() / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    };
    auto flipped = good;
    // XOR with a nonzero value is sure to change the byte. The middle of the file lies past the
    // 48-byte header, so the length still matches and it is the checksum that fails.
    flipped[flipped.size() / 2] ^= 0x5a;
    auto wrongVersion = good;
    // The version follows the four bytes of magic. The checksum covers the tile and not the
    // header, so this edit has to be caught by the version check itself.
    wrongVersion[4] = 99;
    // The header survives whole, but the tile is now shorter than the size stored there.
    save("truncated.navmesh", {good.begin(), good.begin() + good.size() / 2});
    save("flipped.navmesh", flipped);
    save("version.navmesh", wrongVersion);
    save("empty.navmesh", {});
    Write(dir.Path() / "text.navmesh", "{\"not\": \"a navmesh\"}");

    struct Case {
        const char* file;
        const char* reason;
    };
    // /dev/zero opens like a file but never ends, so a loader that read it to the end would hang.
    // It must be turned down as something that cannot be opened.
    for (Case c : {Case{"absent.navmesh", "cannot open"}, Case{"/dev/zero", "cannot open"},
                   Case{"truncated.navmesh", "truncated"}, Case{"flipped.navmesh", "damaged"},
                   Case{"version.navmesh", "version 99"}, Case{"empty.navmesh", "not a baked navmesh"},
                   Case{"text.navmesh", "not a baked navmesh"}}) {
        SCOPED_TRACE(c.file);
        World::Get().Reset();
        LogCapture log;
        auto& surface = navtest::Surface();
        // Joining an absolute path replaces the directory, so "/dev/zero" stays as it is while the
        // other names land in the temporary directory.
        surface.bakedFile = (dir.Path() / c.file).string();
        World::Get().Tick(1.0 / 60);
        EXPECT_FALSE(surface.GetNavMesh());
        EXPECT_FALSE(NavigationWorld::Get().Current());
        EXPECT_EQ(log.Count(LogLevel::Error, c.reason), 1);
    }
}

// A tile that matches its size and checksum but whose contents are wrong (a broken tool, or a
// crafted file) is rejected before Detour reads it: Detour follows a tile's counts and indices
// unchecked, and crashed in queries on such tiles.
TEST(NavMeshFile, ATileThatMatchesItsChecksumButIsInconsistentIsRejected) {
    navtest::TempDir dir;
    Write(dir.Path() / "level.json", kWallLevel);
    std::string error;
    ASSERT_TRUE(BakeNavMesh(dir.Path() / "level.json", dir.Path() / "good.navmesh", NavigationSettings{}, error));
    const std::vector<uint8_t> good = ReadBytes(dir.Path() / "good.navmesh");
    constexpr size_t kFileHeader = 48; // magic, version, 8 settings, tile size, checksum
    ASSERT_GT(good.size(), kFileHeader + sizeof(dtMeshHeader));
    dtMeshHeader h;
    // Copied out and not cast in place, since the byte buffer is no dtMeshHeader object. The
    // counts in h then give the section offsets below.
    std::memcpy(&h, good.data() + kFileHeader, sizeof h);
    ASSERT_GT(h.polyCount, 0);
    ASSERT_GT(h.bvNodeCount, 0);
    // Rounds up to a multiple of 4, as Detour does for each section of a tile: 10 becomes 12 and
    // 12 stays 12.
    auto align4 = [](size_t n) { return (n + 3) & ~size_t(3); };
    const size_t vertsAt = kFileHeader + align4(sizeof(dtMeshHeader));
    const size_t polysAt = vertsAt + align4(12 * size_t(h.vertCount));
    // Detour stores the sections in a fixed order: header, vertices, polygons, links, detail
    // meshes, detail vertices, detail triangles, bounding tree. Each offset is the sum of the
    // aligned sizes before it, and a vertex takes 12 bytes for its three floats.
    const size_t trisAt = polysAt + align4(sizeof(dtPoly) * h.polyCount) + align4(sizeof(dtLink) * h.maxLinkCount) +
                          align4(sizeof(dtPolyDetail) * h.detailMeshCount) + align4(12 * size_t(h.detailVertCount));
    // Works on a copy and writes the size at offset 40 and the sum at offset 44. Without this step
    // a damaged tile would fail on its checksum and not reach the consistency checks tested here.
    // The input must hold at least the 48 header bytes or the size would wrap around; the shortest
    // case keeps 58.
    auto seal = [&](std::vector<uint8_t> bytes) { // the size and checksum of what the tile now holds
        uint32_t size = static_cast<uint32_t>(bytes.size() - kFileHeader), sum = 2166136261u;
        for (size_t i = kFileHeader; i < bytes.size(); ++i) sum = (sum ^ bytes[i]) * 16777619u;
        std::memcpy(bytes.data() + kFileHeader - 8, &size, 4);
        std::memcpy(bytes.data() + kFileHeader - 4, &sum, 4);
        return bytes;
    };
    // Writes as many bytes as the type of `value` has, so callers must pass the field's own type,
    // such as uint16_t for a polygon corner.
    auto put = [](std::vector<uint8_t>& bytes, size_t at, auto value) {
        std::memcpy(bytes.data() + at, &value, sizeof value);
    };
    // The undamaged file has to load after resealing. This proves that the sum computed here
    // agrees with the loader's, so the rejections below come from the damage.
    ASSERT_TRUE(NavMesh::FromBytes(seal(good), error)) << error;

    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* reason;
    };
    // The damages use offsets and counts from the good file's header. A corner equal to vertCount
    // is one past the last valid index, and offset 8, right after magic and version, holds the
    // agent radius.
    const Case cases[] = {
        {"detail triangles all zero (the fuzzer's crash in findNearestPoly)",
         [&](auto& b) {
             // A detail triangle is four bytes: three corner indices and a byte of edge flags.
             // With zeros everywhere its three corners are the same vertex.
             std::fill(b.begin() + long(trisAt), b.begin() + long(trisAt + 4 * size_t(h.detailTriCount)), 0);
         },
         "degenerate detail triangle"},
        {"detail triangles without boundary edge flags (the fuzzer's crash in closestPointOnPoly)",
         [&](auto& b) {
             // Clears just the flag byte, so the corners stay valid and the missing boundary flags
             // are the one thing wrong.
             for (int t = 0; t < h.detailTriCount; ++t) b[trisAt + 4 * size_t(t) + 3] = 0;
         },
         "no detail edge on its boundary"},
        {"more polygons than bytes", [&](auto& b) { put(b, kFileHeader + offsetof(dtMeshHeader, polyCount), 60000); },
         "shorter than its header says"},
        {"negative count", [&](auto& b) { put(b, kFileHeader + offsetof(dtMeshHeader, maxLinkCount), -5); },
         "bad count"},
        {"polygon corner past the vertices",
         [&](auto& b) { put(b, polysAt + offsetof(dtPoly, verts), uint16_t(h.vertCount)); }, "missing vertex"},
        {"vertex not a number", [&](auto& b) { put(b, vertsAt, std::nanf("")); }, "not a level coordinate"},
        {"bounding tree node skipping backwards (the fuzzer's crash in queryPolygonsInTile)",
         [&](auto& b) {
             const size_t bvAt = trisAt + align4(4 * size_t(h.detailTriCount));
             // Detour reads a negative i as the number of nodes to skip, with its sign turned. The
             // smallest int has no positive counterpart, so negating it overflows.
             put(b, bvAt + offsetof(dtBVNode, i), std::numeric_limits<int>::min());
         },
         "bounding tree skips past its end"},
        {"tile bounds a sliver wide (the fuzzer's hang in queryPolygons)",
         [&](auto& b) { put(b, kFileHeader + offsetof(dtMeshHeader, bmax), h.bmin[0] + 1e-6f); },
         "too small to navigate"},
        {"header shorter than Detour's", [&](auto& b) { b.resize(kFileHeader + 10); }, "shorter than its header"},
        {"stored settings out of range", [&](auto& b) { put(b, 8, -1.0f); }, "baked navmesh settings: agentRadius"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = good;
        c.damage(bytes);
        error.clear();
        // Sealing comes after the damage, so that size and checksum describe the damaged tile.
        EXPECT_FALSE(NavMesh::FromBytes(seal(bytes), error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(NavMeshFile, BakingBadDescriptionsFailsNamingTheProblem) {
    navtest::TempDir dir;
    struct Case {
        const char* text;
        const char* reason;
    };
    // "[1e999]" is well-formed JSON, but the number overflows a double, which nlohmann reports as
    // a range error and not as a parse error. Both have to end in the same message. Entries are
    // counted from 0, so geometry[1] is the second one; it has a single vertex, which makes index
    // 1 the first invalid one.
    for (Case c :
         {Case{"{", "not valid JSON"}, Case{"[1e999]", "not valid JSON"}, Case{R"({"geometry": 3})", "'geometry' list"},
          Case{R"({"geometry": [{"box": [1, 2]}]})", "geometry[0].box: expected a list of 3 numbers"},
          Case{R"({"geometry": [{"box": [9, 1, 9]}, {"positions": [[0,0,0]], "triangles": [0, 1, 2]}]})",
               "geometry[1]: triangle index 1"},
          Case{R"({"geometry": [{"box": [9, 1, 9], "walkable": "yes"}]})",
               "geometry[0].walkable: expected true or false"},
          Case{R"({"geometry": [{"sphere": 2}]})", "expected 'box'"},
          Case{R"({"navigation": {"agentRadius": -1}, "geometry": []})", "agentRadius"},
          Case{R"({"geometry": [{"box": [9, 1, 9], "walkable": false}]})", "no walkable geometry"}}) {
        SCOPED_TRACE(c.text);
        Write(dir.Path() / "bad.json", c.text);
        std::string error;
        EXPECT_FALSE(BakeNavMesh(dir.Path() / "bad.json", dir.Path() / "bad.navmesh", NavigationSettings{}, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // A failed bake must leave no output behind. The cases share one output name, so a
        // leftover would make later ones fail too.
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "bad.navmesh"));
    }
}
