/*
 * Turns a JSON description into a navmesh file in one pass: parse, settle the settings, collect
 * triangles, build, save. The first step that fails fills the error and ends the run, so the
 * output is not touched until a mesh has been built.
 */
#include "engine/navigation/NavBake.h"

#include "engine/navigation/NavGeometry.h"
#include "engine/navigation/NavMesh.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace engine {

bool BakeNavMesh(const std::filesystem::path& description, const std::filesystem::path& output,
                 const NavigationSettings& base, std::string& error, NavBakeResult* result,
                 const nlohmann::json* overrides) {
    const std::string name = description.string();
    std::ifstream in(description);
    if (!in) {
        error = fmt::format("{}: cannot open", name);
        return false;
    }
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& e) {
        error = fmt::format("{}: not valid JSON (byte {})", name, e.byte);
        return false;
    } catch (const nlohmann::json::exception& e) { // e.g. a number too large for any number type
        error = fmt::format("{}: not valid JSON: {}", name, e.what());
        return false;
    }
    NavigationSettings settings = base;
    std::string why;
    // A root that is not an object passes through here and is refused by AddJson below.
    if (json.is_object() && json.contains("navigation") && !settings.Apply(json["navigation"], why)) {
        error = fmt::format("{}: {}", name, why);
        return false;
    }
    // Applied last so that these win. The message names no file, because the values come from the
    // caller.
    if (overrides && !settings.Apply(*overrides, why)) {
        error = why;
        return false;
    }
    NavGeometry geometry;
    if (!geometry.AddJson(json, why)) {
        error = fmt::format("{}: {}", name, why);
        return false;
    }
    auto mesh = NavMesh::Build(geometry, settings, why);
    if (!mesh) {
        error = fmt::format("{}: {}", name, why);
        return false;
    }
    if (!mesh->Save(output, error)) return false;
    // Save writes these same bytes, so their count is the file size. The result stays untouched on
    // failure.
    if (result) *result = {geometry.TriangleCount(), mesh->PolygonCount(), mesh->ToBytes().size()};
    return true;
}

} // namespace engine
