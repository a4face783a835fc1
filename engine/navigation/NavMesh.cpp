#include "engine/navigation/NavMesh.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <fmt/format.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {
namespace {
constexpr char kMagic[4] = {'P', 'N', 'A', 'V'};
constexpr uint32_t kVersion = 1;
constexpr int kQueryNodes = 2048;
constexpr int kMaxPathPolys = 256;

uint32_t Checksum(const uint8_t* data, size_t size) {  // FNV-1a: catches damaged files
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
    return h;
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    uint8_t b[4];
    std::memcpy(b, &v, 4);
    out.insert(out.end(), b, b + 4);
}
void PutF32(std::vector<uint8_t>& out, float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    PutU32(out, u);
}

struct Reader {
    const std::vector<uint8_t>& bytes;
    size_t at = 0;
    bool U32(uint32_t& v) {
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
float NavigationSettings::*const kStored[] = {
    &NavigationSettings::agentRadius, &NavigationSettings::agentHeight, &NavigationSettings::maxClimb,
    &NavigationSettings::maxSlope,    &NavigationSettings::cellSize,    &NavigationSettings::cellHeight,
    &NavigationSettings::minRegionSize, &NavigationSettings::maxEdgeLength};
} // namespace

NavMesh::~NavMesh() {
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

std::shared_ptr<NavMesh> NavMesh::FromTile(std::vector<uint8_t> tile, const NavigationSettings& settings,
                                           std::string& error) {
    auto nav = std::shared_ptr<NavMesh>(new NavMesh());
    nav->settings_ = settings;
    nav->tile_ = std::move(tile);
    nav->filter_ = std::make_unique<dtQueryFilter>();
    // Detour owns (and frees) its own copy of the tile.
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(nav->tile_.size()), DT_ALLOC_PERM));
    std::memcpy(data, nav->tile_.data(), nav->tile_.size());
    nav->mesh_ = dtAllocNavMesh();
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
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kMagic, 4) != 0) {
        error = "not a baked navmesh";
        return nullptr;
    }
    Reader r{bytes, 4};
    uint32_t version = 0, size = 0, checksum = 0;
    r.U32(version);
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
    if (!r.U32(size) || !r.U32(checksum) || bytes.size() - r.at != size) {
        error = "baked navmesh is truncated";
        return nullptr;
    }
    if (Checksum(bytes.data() + r.at, size) != checksum) {
        error = "baked navmesh is damaged (checksum mismatch)";
        return nullptr;
    }
    return FromTile(std::vector<uint8_t>(bytes.begin() + static_cast<long>(r.at), bytes.end()), settings, error);
}

std::shared_ptr<NavMesh> NavMesh::Load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = fmt::format("{}: cannot open the baked navmesh", file.string());
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto nav = FromBytes(bytes, error);
    if (!nav) {
        error = fmt::format("{}: {}", file.string(), error);
        return nullptr;
    }
    nav->SetPath(file.string());
    nav->SetName(file.stem().string());
    return nav;
}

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

bool NavMesh::SamplePosition(const Vec3& point, float maxDistance, Vec3& hit) const {
    const float half[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(query_->findNearestPoly(&point.x, half, filter_.get(), &ref, nearest)) || !ref) return false;
    Vec3 found(nearest[0], nearest[1], nearest[2]);
    if (glm::distance(found, point) > maxDistance) return false;
    hit = found;
    return true;
}

bool NavMesh::FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const {
    corners.clear();
    const float half[3] = {2, 2, 2};
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    query_->findNearestPoly(&from.x, half, filter_.get(), &startRef, start);
    query_->findNearestPoly(&to.x, half, filter_.get(), &endRef, end);
    if (!startRef || !endRef) return false;
    dtPolyRef polys[kMaxPathPolys];
    int count = 0;
    if (dtStatusFailed(query_->findPath(startRef, endRef, start, end, filter_.get(), polys, &count, kMaxPathPolys)) ||
        count == 0)
        return false;
    if (polys[count - 1] != endRef) return false;  // only a partial path reaches toward `to`
    float straight[kMaxPathPolys * 3];
    int cornerCount = 0;
    query_->findStraightPath(start, end, polys, count, straight, nullptr, nullptr, &cornerCount, kMaxPathPolys);
    for (int i = 0; i < cornerCount; ++i) corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    return cornerCount > 0;
}

} // namespace engine
