#pragma once
// Baking: builds a navmesh ahead of time from a geometry description file and writes the file a
// NavMeshSurface's `bakedFile` names. The navbake tool is a thin shell around this.
//
// The description: {"navigation": {settings, optional}, "geometry": [entries, see NavGeometry]}.
#include "engine/navigation/NavigationSettings.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <string>

namespace engine {

struct NavBakeResult {
    int triangles = 0; ///< input triangles
    int polygons = 0;  ///< navmesh polygons written
    size_t bytes = 0;  ///< size of the file written
};

/// Reads `description`, builds with `settings` overridden by the file's "navigation" section and
/// then by `overrides` (settings by name, e.g. from the command line), and writes `output`.
/// False with the reason (naming the file) on bad data or a failed write.
bool BakeNavMesh(const std::filesystem::path& description, const std::filesystem::path& output,
                 const NavigationSettings& settings, std::string& error, NavBakeResult* result = nullptr,
                 const nlohmann::json* overrides = nullptr);

} // namespace engine
