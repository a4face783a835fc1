// NavMesh::Build: voxelise the geometry, keep the floor an agent fits on, and turn it into Detour
// polygons (one tile; a level of a few hundred metres fits comfortably).
#include "engine/navigation/NavGeometry.h"
#include "engine/navigation/NavMesh.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <fmt/format.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace engine {
namespace {
constexpr int kVertsPerPoly = 6;
constexpr unsigned short kWalkableFlag = 1;
constexpr int kMaxGridCells = 4096; // per side of the one tile

// Recast objects come from Recast's own allocator and need the matching rcFree call. With one
// overload for each type, a single deleter serves them all, and every early return in Build
// releases what was allocated so far.
struct RecastFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T> using RecastPtr = std::unique_ptr<T, RecastFree>;

// Walkable triangles that are not too steep become floor; everything else is solid.
std::vector<unsigned char> TriangleAreas(const NavGeometry& geometry, float maxSlope) {
    const auto& v = geometry.Vertices();
    const auto& t = geometry.Triangles();
    // A unit normal's y is the cosine of the surface's tilt, so slopes compare without an inverse
    // cosine. With maxSlope 45 the limit is about 0.707: a 30 degree ramp (0.866) passes and a 60
    // degree one (0.5) does not.
    const float minUp = std::cos(maxSlope * math::kDeg2Rad);
    // Triangles start as null area and are still rasterized later, which is how obstacles and
    // steep faces become solid without becoming floor.
    std::vector<unsigned char> areas(t.size() / 3, RC_NULL_AREA);
    for (size_t i = 0; i < areas.size(); ++i) {
        if (!geometry.Walkable()[i]) continue;
        Vec3 a(v[t[i * 3] * 3], v[t[i * 3] * 3 + 1], v[t[i * 3] * 3 + 2]);
        Vec3 b(v[t[i * 3 + 1] * 3], v[t[i * 3 + 1] * 3 + 1], v[t[i * 3 + 1] * 3 + 2]);
        Vec3 c(v[t[i * 3 + 2] * 3], v[t[i * 3 + 2] * 3 + 1], v[t[i * 3 + 2] * 3 + 2]);
        // The winding order decides the normal's sign, so a triangle wound to face down has a
        // negative y and is not floor.
        Vec3 n = math::Normalized(glm::cross(b - a, c - a));
        if (n.y > minUp) areas[i] = RC_WALKABLE_AREA;
    }
    return areas;
}
} // namespace

std::shared_ptr<NavMesh> NavMesh::Build(const NavGeometry& geometry, const NavigationSettings& s, std::string& error) {
    // This must come first: the cell size and cell height are divisors below, and Validate
    // guarantees both are above 0.
    if (std::string bad = s.Validate(); !bad.empty()) {
        error = "navigation settings: " + bad;
        return nullptr;
    }
    if (geometry.Empty()) {
        error = "no walkable geometry";
        return nullptr;
    }
    std::vector<unsigned char> areas = TriangleAreas(geometry, s.maxSlope);
    bool anyWalkable = false;
    for (unsigned char a : areas) anyWalkable |= a == RC_WALKABLE_AREA;
    if (!anyWalkable) {
        error = "no walkable geometry (every surface is an obstacle or too steep)";
        return nullptr;
    }

    rcConfig cfg;
    std::memset(&cfg, 0, sizeof cfg);
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Metres become whole cells, rounded against the agent: height and radius up, climb down. With
    // cellHeight 0.3, a height of 2 gives 6.67, so 7 cells, and a climb of 0.4 gives 1.33, so 1
    // cell.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Region limits are areas in cells, hence the squares. With minRegionSize 2 and cellSize 0.25
    // the side is 8 cells and the minimum 64; the merge limit uses four times the side, 32 cells,
    // giving 1024.
    cfg.minRegionArea = static_cast<int>(rcSqr(s.minRegionSize / cfg.cs));
    cfg.mergeRegionArea = static_cast<int>(rcSqr(4 * s.minRegionSize / cfg.cs));
    cfg.maxVertsPerPoly = kVertsPerPoly;
    cfg.detailSampleDist = 6 * cfg.cs;
    cfg.detailSampleMaxError = cfg.ch;
    auto [lo, hi] = geometry.Bounds();
    rcVcopy(cfg.bmin, &lo.x);
    rcVcopy(cfg.bmax, &hi.x);
    cfg.bmax[1] += s.agentHeight; // head room above the highest floor
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Checked before the heightfield is allocated, since its memory grows with width times height.
    // At cellSize 0.25 the limit of 4096 cells allows 1024 m per side.
    if (cfg.width > kMaxGridCells || cfg.height > kMaxGridCells) {
        error =
            fmt::format("level of {:.0f} x {:.0f} m is too large for cell size {} m", hi.x - lo.x, hi.z - lo.z, cfg.cs);
        return nullptr;
    }

    // False turns off Recast's logging and timers, so failures are reported only through the error
    // string.
    rcContext ctx(false);
    const auto& verts = geometry.Vertices();
    const auto& tris = geometry.Triangles();
    const int vertCount = static_cast<int>(verts.size() / 3);
    const int triCount = static_cast<int>(tris.size() / 3);

    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch) ||
        !rcRasterizeTriangles(&ctx, verts.data(), vertCount, tris.data(), areas.data(), triCount, *solid,
                              cfg.walkableClimb)) {
        error = "could not voxelise the level geometry";
        return nullptr;
    }
    // The order matters: this filter turns a blocked span into floor when its top is within
    // climbing reach of the floor span below, and the next two can then still reject it for a
    // ledge or for low head room.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    // Each step needs the one before it. Erosion pulls the floor back from walls and edges by the
    // agent radius, so a path for the agent's centre keeps its body clear; the regions then grow
    // from the distance field. The 0 is the border size, as a single tile has no neighbours to
    // overlap.
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "could not find the walkable regions";
        return nullptr;
    }
    // The compact heightfield holds its own data, so the solid one can go now to lower peak
    // memory.
    solid.reset();

    RecastPtr<rcContourSet> contours(rcAllocContourSet());
    RecastPtr<rcPolyMesh> poly(rcAllocPolyMesh());
    RecastPtr<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
    // Contours feed the polygons and the polygons feed the detail mesh, which also samples heights
    // from chf; chf must therefore stay alive until here.
    if (!contours || !poly || !detail ||
        !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours) ||
        !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly) ||
        !rcBuildPolyMeshDetail(&ctx, *poly, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail)) {
        error = "could not build navmesh polygons";
        return nullptr;
    }
    // The Recast calls can succeed and still leave nothing: a floor 0.8 m wide disappears when
    // eroded by a 0.5 m radius from both sides.
    if (poly->npolys == 0) {
        error = "no walkable area is left where an agent fits";
        return nullptr;
    }
    // Detour's default filter accepts a polygon only if its flags share a bit with the include
    // flags, so a polygon left at 0 can't be entered by a query.
    for (int i = 0; i < poly->npolys; ++i) poly->flags[i] = poly->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

    dtNavMeshCreateParams params;
    // Zeroing also sets the fields not assigned below, such as the off-mesh connections and the
    // tile coordinates. The arrays are passed as pointers, so poly and detail must outlive
    // dtCreateNavMeshData.
    std::memset(&params, 0, sizeof params);
    params.verts = poly->verts;
    params.vertCount = poly->nverts;
    params.polys = poly->polys;
    params.polyAreas = poly->areas;
    params.polyFlags = poly->flags;
    params.polyCount = poly->npolys;
    params.nvp = poly->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // These three are in metres, unlike their namesakes in cfg, which count cells.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.maxClimb;
    rcVcopy(params.bmin, poly->bmin);
    rcVcopy(params.bmax, poly->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    // Detour indexes vertices with 16 bits and refuses a tile of 65535 or more, which is why the
    // message gives the counts.
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        error = fmt::format("could not pack the navmesh ({} vertices, {} polygons)", poly->nverts, poly->npolys);
        return nullptr;
    }
    // The buffer belongs to Detour's allocator and must go back through dtFree, so the bytes are
    // copied into a vector that FromTile can take over.
    std::vector<uint8_t> tile(data, data + size);
    dtFree(data);
    return FromTile(std::move(tile), s, error);
}

} // namespace engine
