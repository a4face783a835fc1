/*
 * Stores, checks and queries a navmesh held in a single Detour tile. Load reads a file, FromBytes
 * checks its frame and settings, and FromTile checks the tile itself before giving Detour a copy;
 * the object keeps its own copy so that ToBytes and Save can write it again. SamplePosition and
 * FindPath share one query object and one filter. The query object keeps search state between
 * calls, so even these const methods must not run on the same navmesh from two threads at once.
 */
#include "engine/navigation/NavMesh.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <fmt/format.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {
namespace {
// A file holds these 4 bytes, the version, eight floats, the tile size and the checksum, 48 bytes
// in all, and then the tile.
constexpr char kMagic[4] = {'P', 'N', 'A', 'V'};
// FromBytes refuses any other number, so raise it whenever the layout or kStored changes.
constexpr uint32_t kVersion = 1;
// Search nodes a query may use. A path search that runs out ends with a partial path, which
// FindPath reports as no path.
constexpr int kQueryNodes = 2048;
constexpr int kMaxPathPolys = 256;

// The sums are stored in files, so a change here makes existing files fail to load. The
// multiplication is meant to wrap, which is well defined for unsigned values.
uint32_t Checksum(const uint8_t* data, size_t size) { // FNV-1a: catches damaged files
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
    return h;
}

// Writes the machine's own byte order, and Reader copies bytes back the same way.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    uint8_t b[4];
    std::memcpy(b, &v, 4);
    out.insert(out.end(), b, b + 4);
}
// Stores the bit pattern, so a setting comes back exactly as it was.
void PutF32(std::vector<uint8_t>& out, float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    PutU32(out, u);
}

// Holds a reference, so the bytes must outlive it. A failed read moves nothing and leaves the
// value alone.
struct Reader {
    const std::vector<uint8_t>& bytes;
    size_t at = 0;
    bool U32(uint32_t& v) {
        // Cannot wrap below zero as long as `at` starts within the bytes, because it advances only
        // after this check.
        if (bytes.size() - at < 4) return false;
        std::memcpy(&v, bytes.data() + at, 4);
        at += 4;
        return true;
    }
    bool F32(float& v) {
        uint32_t u;
        if (!U32(u)) return false;
        std::memcpy(&v, &u, 4);
        return true;
    }
};

// The settings stored in a file, in file order.
float NavigationSettings::*const kStored[] = {&NavigationSettings::agentRadius,   &NavigationSettings::agentHeight,
                                              &NavigationSettings::maxClimb,      &NavigationSettings::maxSlope,
                                              &NavigationSettings::cellSize,      &NavigationSettings::cellHeight,
                                              &NavigationSettings::minRegionSize, &NavigationSettings::maxEdgeLength};

// Detour trusts a tile's header: its counts lay out the arrays that follow and its indices are
// followed without checks. A file can be consistent with its checksum and still be wrong (written
// by a broken tool, or crafted), so the layout and every index are checked before Detour sees it.
// Empty when the tile is sound, else what is wrong.
std::string CheckTile(const std::vector<uint8_t>& tile) {
    if (tile.size() < sizeof(dtMeshHeader)) return "the navmesh tile is shorter than its header";
    dtMeshHeader h;
    std::memcpy(&h, tile.data(), sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION)
        return "the navmesh tile has the wrong format or version";
    // Rejecting negative and huge counts first keeps the size_t casts and products below from
    // wrapping.
    constexpr int kMaxCount = 1 << 20;
    for (int count : {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount, h.detailTriCount,
                      h.bvNodeCount, h.offMeshConCount})
        if (count < 0 || count > kMaxCount) return fmt::format("the navmesh tile has a bad count ({})", count);
    // Polygons store vertex and neighbour indices in 16 bits.
    if (h.vertCount > 0xffff || h.polyCount > 0xffff)
        return "the navmesh tile has more vertices or polygons than it can index";
    // Ground polygons come first and off-mesh ones start at offMeshBase. With 10 polygons and a
    // base of 8, at most 2 connections fit.
    if (h.offMeshBase < 0 || h.offMeshBase > h.polyCount || h.offMeshConCount > h.polyCount - h.offMeshBase)
        return "the navmesh tile's off-mesh connections do not fit its polygons";
    // Detour pads each array to a multiple of 4 bytes, so 13 becomes 16 and 16 stays. The arrays
    // follow the header in the order of the sizes below.
    auto align4 = [](size_t n) { return (n + 3) & ~size_t(3); };
    const size_t header = align4(sizeof(dtMeshHeader));
    const size_t verts = align4(sizeof(float) * 3 * static_cast<size_t>(h.vertCount));
    const size_t polys = align4(sizeof(dtPoly) * static_cast<size_t>(h.polyCount));
    const size_t links = align4(sizeof(dtLink) * static_cast<size_t>(h.maxLinkCount));
    const size_t detailMeshes = align4(sizeof(dtPolyDetail) * static_cast<size_t>(h.detailMeshCount));
    const size_t detailVerts = align4(sizeof(float) * 3 * static_cast<size_t>(h.detailVertCount));
    const size_t detailTris = align4(4 * static_cast<size_t>(h.detailTriCount));
    const size_t bvTree = align4(sizeof(dtBVNode) * static_cast<size_t>(h.bvNodeCount));
    const size_t offMesh = align4(sizeof(dtOffMeshConnection) * static_cast<size_t>(h.offMeshConCount));
    // Spare bytes at the end are accepted; only a tile too short for its arrays is refused.
    if (header + verts + polys + links + detailMeshes + detailVerts + detailTris + bvTree + offMesh > tile.size())
        return "the navmesh tile is shorter than its header says";
    // Each ground polygon needs a detail mesh, and off-mesh polygons have none. This check keeps
    // details[i] in range further down.
    if (h.detailMeshCount < h.offMeshBase) return "the navmesh tile lacks detail meshes for its polygons";

    // Coordinates are finite and of level size: the queries compare squared distances against
    // the largest float and keep no candidate when every distance overflows or is NaN.
    constexpr float kMaxCoordinate = 1e6f;
    auto sane = [&](float v) { return std::isfinite(v) && std::abs(v) <= kMaxCoordinate; };
    for (int k = 0; k < 3; ++k)
        if (!sane(h.bmin[k]) || !sane(h.bmax[k]) || h.bmin[k] > h.bmax[k]) return "the navmesh tile has bad bounds";
    // The tile's width and depth become the tile grid's cell size: a sliver of a tile makes every
    // query visit an enormous number of grid cells.
    constexpr float kMinTileSize = 0.1f;
    // Only x and z count, because the tile grid is horizontal; a perfectly flat tile with no
    // height passes.
    if (h.bmax[0] - h.bmin[0] < kMinTileSize || h.bmax[2] - h.bmin[2] < kMinTileSize)
        return "the navmesh tile is too small to navigate";
    if (h.bvNodeCount > 0 && !(std::isfinite(h.bvQuantFactor) && h.bvQuantFactor > 0))
        return "the navmesh tile's bounding tree has a bad scale";
    // Takes a count of floats, not vertices, which is why the callers multiply by 3.
    auto saneFloats = [&](const uint8_t* from, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            float v;
            std::memcpy(&v, from + i * sizeof v, sizeof v);
            if (!sane(v)) return false;
        }
        return true;
    };
    if (!saneFloats(tile.data() + header, 3 * static_cast<size_t>(h.vertCount)) ||
        !saneFloats(tile.data() + header + verts + polys + links + detailMeshes,
                    3 * static_cast<size_t>(h.detailVertCount)))
        return "the navmesh tile has a vertex that is not a level coordinate";

    // Copies, not casts: the byte vector gives no alignment promise.
    const uint8_t* at = tile.data() + header + verts;
    std::vector<dtPoly> polyList(static_cast<size_t>(h.polyCount));
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!polyList.empty()) std::memcpy(polyList.data(), at, sizeof(dtPoly) * polyList.size());
    // The links are skipped unread, since Detour builds that list itself when it adds the tile.
    at += polys + links;
    std::vector<dtPolyDetail> details(static_cast<size_t>(h.detailMeshCount));
    if (!details.empty()) std::memcpy(details.data(), at, sizeof(dtPolyDetail) * details.size());
    at += detailMeshes + detailVerts;
    const uint8_t* tris = at;
    at += detailTris;
    std::vector<dtBVNode> nodes(static_cast<size_t>(h.bvNodeCount));
    if (!nodes.empty()) std::memcpy(nodes.data(), at, sizeof(dtBVNode) * nodes.size());
    at += bvTree;
    std::vector<dtOffMeshConnection> cons(static_cast<size_t>(h.offMeshConCount));
    if (!cons.empty()) std::memcpy(cons.data(), at, sizeof(dtOffMeshConnection) * cons.size());

    for (size_t i = 0; i < polyList.size(); ++i) {
        const dtPoly& p = polyList[i];
        bool offMeshPoly = p.getType() == DT_POLYTYPE_OFFMESH_CONNECTION;
        // The type must agree with the position: with a base of 8, polygon 7 must be ground and
        // polygon 8 off-mesh.
        if (offMeshPoly != (static_cast<int>(i) >= h.offMeshBase))
            return fmt::format("navmesh polygon {} has the wrong type", i);
        // The upper limit is the size of the polygon's vertex array, which the loop below indexes.
        // Ground needs at least a triangle; an off-mesh connection has just its two ends.
        if (p.vertCount > DT_VERTS_PER_POLYGON || p.vertCount < (offMeshPoly ? 2 : 3))
            return fmt::format("navmesh polygon {} has {} corners", i, p.vertCount);
        for (int k = 0; k < p.vertCount; ++k) {
            if (p.verts[k] >= h.vertCount) return fmt::format("navmesh polygon {} names a missing vertex", i);
            // 0 means no neighbour, and otherwise the value is the polygon index plus one: 5 names
            // polygon 4. Edges marked DT_EXT_LINK lead out of the tile and name a side instead, so
            // they are not checked as indices.
            unsigned nei = p.neis[k];
            if (nei != 0 && !(nei & DT_EXT_LINK) && nei - 1 >= static_cast<unsigned>(h.polyCount))
                return fmt::format("navmesh polygon {} names a missing neighbour", i);
        }
        if (offMeshPoly) continue;
        const dtPolyDetail& d = details[i];
        // Widened before adding: in 32 bits, a base of 4294967295 plus 2 would wrap to 1 and pass.
        if (static_cast<size_t>(d.vertBase) + d.vertCount > static_cast<size_t>(h.detailVertCount) ||
            static_cast<size_t>(d.triBase) + d.triCount > static_cast<size_t>(h.detailTriCount))
            return fmt::format("navmesh polygon {} has a detail mesh outside the tile", i);
        // Nearest-point queries off the polygon walk the edges flagged as its boundary; there must be one.
        if (d.triCount == 0) return fmt::format("navmesh polygon {} has no detail triangles", i);
        // The fourth byte of a detail triangle holds two flag bits per edge, at shifts 0, 2 and 4.
        // The mask tests the boundary bit of all three edges at once.
        constexpr uint8_t kAnyBoundaryEdge =
            DT_DETAIL_EDGE_BOUNDARY | DT_DETAIL_EDGE_BOUNDARY << 2 | DT_DETAIL_EDGE_BOUNDARY << 4;
        bool boundary = false;
        for (unsigned t = 0; t < d.triCount; ++t) {
            const uint8_t* v = tris + (d.triBase + t) * 4;
            boundary = boundary || (v[3] & kAnyBoundaryEdge) != 0;
            // Numbers below the polygon's corner count name its own corners and the rest its
            // detail vertices. With 4 corners and 3 detail vertices, 0 to 6 are valid and 5 is the
            // second detail vertex.
            for (int k = 0; k < 3; ++k)
                if (v[k] >= p.vertCount + d.vertCount)
                    return fmt::format("navmesh polygon {} has a detail triangle naming a missing vertex", i);
            if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2])
                return fmt::format("navmesh polygon {} has a degenerate detail triangle", i);
        }
        if (!boundary) return fmt::format("navmesh polygon {} has no detail edge on its boundary", i);
    }
    for (size_t k = 0; k < nodes.size(); ++k) {
        // A leaf names a polygon; an inner node the number of nodes to skip, which stays in the tree.
        const int i = nodes[k].i;
        if (i >= h.polyCount) return "the navmesh tile's bounding tree names a missing polygon";
        // Of 10 nodes, node 7 may skip at most 3, which lands just past the end and stops the
        // walk. Widening to 64 bits first lets even the lowest int be negated.
        if (i < 0 && static_cast<int64_t>(-static_cast<int64_t>(i)) > static_cast<int64_t>(nodes.size() - k))
            return "the navmesh tile's bounding tree skips past its end";
    }
    // A connection must point at an off-mesh polygon, so ground polygons below the base are
    // refused as well.
    for (const dtOffMeshConnection& c : cons)
        if (c.poly < h.offMeshBase || c.poly >= h.polyCount)
            return "a navmesh off-mesh connection names a missing polygon";
    return {};
}
} // namespace

NavMesh::~NavMesh() {
    // The query points into the mesh, so it goes first. Detour's free functions accept null, which
    // matters when FromTile gives up halfway.
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

// Checks come before any allocation, so a bad tile costs nothing. The settings are stored as
// given; FromBytes validates its own before calling.
std::shared_ptr<NavMesh> NavMesh::FromTile(std::vector<uint8_t> tile, const NavigationSettings& settings,
                                           std::string& error) {
    if (std::string bad = CheckTile(tile); !bad.empty()) {
        error = bad;
        return nullptr;
    }
    auto nav = std::shared_ptr<NavMesh>(new NavMesh());
    nav->settings_ = settings;
    nav->tile_ = std::move(tile);
    nav->filter_ = std::make_unique<dtQueryFilter>();
    // Detour owns (and frees) its own copy of the tile.
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(nav->tile_.size()), DT_ALLOC_PERM));
    std::memcpy(data, nav->tile_.data(), nav->tile_.size());
    nav->mesh_ = dtAllocNavMesh();
    // DT_TILE_FREE_DATA hands the buffer to the mesh only on success. After a failure it still
    // belongs to this function and is freed by hand.
    if (dtStatusFailed(nav->mesh_->init(data, static_cast<int>(nav->tile_.size()), DT_TILE_FREE_DATA))) {
        dtFree(data);
        error = "the navmesh tile was rejected (wrong format or version)";
        return nullptr;
    }
    nav->query_ = dtAllocNavMeshQuery();
    if (dtStatusFailed(nav->query_->init(nav->mesh_, kQueryNodes))) {
        error = "could not set up navmesh queries";
        return nullptr;
    }
    return nav;
}

// FromBytes reads these fields back in the same order, so change both together.
std::vector<uint8_t> NavMesh::ToBytes() const {
    std::vector<uint8_t> out(kMagic, kMagic + 4);
    PutU32(out, kVersion);
    for (auto member : kStored) PutF32(out, settings_.*member);
    PutU32(out, static_cast<uint32_t>(tile_.size()));
    PutU32(out, Checksum(tile_.data(), tile_.size()));
    out.insert(out.end(), tile_.begin(), tile_.end());
    return out;
}

std::shared_ptr<NavMesh> NavMesh::FromBytes(const std::vector<uint8_t>& bytes, std::string& error) {
    // Eight bytes cover the magic and the version, so the version read below cannot fail.
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kMagic, 4) != 0) {
        error = "not a baked navmesh";
        return nullptr;
    }
    Reader r{bytes, 4};
    uint32_t version = 0, size = 0, checksum = 0;
    r.U32(version);
    // Checked before the rest, whose layout depends on the version.
    if (version != kVersion) {
        error = fmt::format("baked navmesh version {} is not the supported version {}", version, kVersion);
        return nullptr;
    }
    NavigationSettings settings;
    for (auto member : kStored)
        if (!r.F32(settings.*member)) {
            error = "baked navmesh is truncated";
            return nullptr;
        }
    // Validate returns an empty string for good settings, otherwise the reason.
    if (std::string bad = settings.Validate(); !bad.empty()) {
        error = "baked navmesh settings: " + bad;
        return nullptr;
    }
    // The size must match exactly, so extra bytes at the end are refused too. A tile of 1000 bytes
    // needs a file of 1048.
    if (!r.U32(size) || !r.U32(checksum) || bytes.size() - r.at != size) {
        error = "baked navmesh is truncated";
        return nullptr;
    }
    // Finds accidental damage before the tile's contents are looked at; a matching sum says
    // nothing about whether they make sense, which CheckTile decides.
    if (Checksum(bytes.data() + r.at, size) != checksum) {
        error = "baked navmesh is damaged (checksum mismatch)";
        return nullptr;
    }
    return FromTile(std::vector<uint8_t>(bytes.begin() + static_cast<long>(r.at), bytes.end()), settings, error);
}

std::shared_ptr<NavMesh> NavMesh::Load(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    std::ifstream in;
    // The error_code overload reports a missing file without throwing; the stream then simply
    // stays closed.
    if (std::filesystem::is_regular_file(file, ec)) in.open(file, std::ios::binary); // not a device or pipe
    if (!in.is_open()) {
        error = fmt::format("{}: cannot open the baked navmesh", file.string());
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto nav = FromBytes(bytes, error);
    if (!nav) {
        error = fmt::format("{}: {}", file.string(), error);
        return nullptr;
    }
    // Set only after a full load. For "maps/yard.bin" the path is the whole string and the name is
    // "yard".
    nav->SetPath(file.string());
    nav->SetName(file.stem().string());
    return nav;
}

// An existing file is replaced. Its contents are exactly what ToBytes returns.
bool NavMesh::Save(const std::filesystem::path& file, std::string& error) const {
    std::vector<uint8_t> bytes = ToBytes();
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        error = fmt::format("{}: cannot write the baked navmesh", file.string());
        return false;
    }
    return true;
}

int NavMesh::PolygonCount() const {
    // Detour's public getTile is the const one, so the call goes through a const pointer. Off-mesh
    // polygons are included in the count.
    const dtNavMesh* m = mesh_;
    const dtMeshTile* tile = m->getTile(0);
    return tile && tile->header ? tile->header->polyCount : 0;
}

std::pair<Vec3, Vec3> NavMesh::Bounds() const {
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh_)->getTile(0);
    if (!tile || !tile->header) return {Vec3(0), Vec3(0)};
    const float* lo = tile->header->bmin;
    const float* hi = tile->header->bmax;
    return {Vec3(lo[0], lo[1], lo[2]), Vec3(hi[0], hi[1], hi[2])};
}

const dtQueryFilter& NavMesh::Filter() const { return *filter_; }

// Leaves `hit` untouched when it returns false.
bool NavMesh::SamplePosition(const Vec3& point, float maxDistance, Vec3& hit) const {
    const float half[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    // Detour can succeed without finding a polygon, in which case the reference stays 0.
    if (dtStatusFailed(query_->findNearestPoly(&point.x, half, filter_.get(), &ref, nearest)) || !ref) return false;
    Vec3 found(nearest[0], nearest[1], nearest[2]);
    // Detour searches a box, which reaches further at its corners. With a limit of 2, a point 1.5
    // away on each axis lies in the box but is about 2.6 away, and is refused.
    if (glm::distance(found, point) > maxDistance) return false;
    hit = found;
    return true;
}

// Both ends are first moved onto the navmesh, so the corners start and end at those nearest points
// rather than at `from` and `to`. On failure the list is empty.
bool NavMesh::FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const {
    corners.clear();
    // Each end may lie up to 2 units from the navmesh along each axis.
    const float half[3] = {2, 2, 2};
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    // The status is not needed: the references start at 0, and the test below catches an end
    // without a polygon.
    query_->findNearestPoly(&from.x, half, filter_.get(), &startRef, start);
    query_->findNearestPoly(&to.x, half, filter_.get(), &endRef, end);
    if (!startRef || !endRef) return false;
    dtPolyRef polys[kMaxPathPolys];
    int count = 0;
    if (dtStatusFailed(query_->findPath(startRef, endRef, start, end, filter_.get(), polys, &count, kMaxPathPolys)) ||
        count == 0)
        return false;
    // A route through more than kMaxPathPolys polygons is cut short, so it also fails this test.
    if (polys[count - 1] != endRef) return false; // only a partial path reaches toward `to`
    float straight[kMaxPathPolys * 3];
    int cornerCount = 0;
    // Pulls the polygon chain tight so that only turning points remain; a clear straight run gives
    // just the start and the end.
    query_->findStraightPath(start, end, polys, count, straight, nullptr, nullptr, &cornerCount, kMaxPathPolys);
    for (int i = 0; i < cornerCount; ++i)
        corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    return cornerCount > 0;
}

} // namespace engine
