#pragma once
// NavMesh: a built navigation mesh (one tile of Detour polygons) with path and position queries.
// It is built from NavGeometry with NavigationSettings, or read from a baked file; the bytes it
// saves are exactly what it loads, so a baked level navigates as the live build does.
#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/navigation/NavigationSettings.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

class NavGeometry;

class NavMesh : public Asset {
public:
    ~NavMesh() override;

    /// Builds from `geometry`; null with the reason in `error` when the data gives no navmesh
    /// (no walkable geometry, bad settings, a level too large for one tile).
    static std::shared_ptr<NavMesh> Build(const NavGeometry& geometry, const NavigationSettings& settings,
                                          std::string& error);
    /// Reads what Save wrote; null with the reason on a missing, foreign or damaged file.
    static std::shared_ptr<NavMesh> Load(const std::filesystem::path& file, std::string& error);
    static std::shared_ptr<NavMesh> FromBytes(const std::vector<uint8_t>& bytes, std::string& error);

    bool Save(const std::filesystem::path& file, std::string& error) const;
    /// The file image: a small header (settings) and the Detour tile.
    std::vector<uint8_t> ToBytes() const;

    const NavigationSettings& Settings() const { return settings_; }
    int PolygonCount() const;
    std::pair<Vec3, Vec3> Bounds() const;

    /// Nearest point of the navmesh within `maxDistance` (horizontally and vertically) of `point`.
    bool SamplePosition(const Vec3& point, float maxDistance, Vec3& hit) const;
    /// Corners of the shortest path from `from` to `to` (both snapped to the navmesh within
    /// 2 m); false when either end is off the mesh or no path joins them. Allocates `corners`.
    bool FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const;

    // Engine-internal: the Detour objects the crowd runs on.
    dtNavMesh* Detour() const { return mesh_; }
    dtNavMeshQuery* Query() const { return query_; }
    const dtQueryFilter& Filter() const;

private:
    NavMesh() = default;
    static std::shared_ptr<NavMesh> FromTile(std::vector<uint8_t> tile, const NavigationSettings& settings,
                                             std::string& error);
    std::vector<uint8_t> tile_; // the Detour tile data, kept for saving
    NavigationSettings settings_;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    std::unique_ptr<dtQueryFilter> filter_;
};

} // namespace engine
