// navbake: bakes a level's navmesh ahead of time.
//   navbake <geometry.json> <out.navmesh> [--content DIR] [--agentRadius R] [--agentHeight H]
//           [--maxClimb C] [--maxSlope DEGREES] [--<any other navigation setting> VALUE]
// The geometry file lists walkable floors and obstacles (see engine/navigation/NavBake.h). The
// agent comes from the project's "navigation" settings (project.json under --content), then the
// geometry file's own "navigation" section, then the flags. A level's NavMeshSurface loads
// the result through its `bakedFile`.
#include "engine/navigation/NavBake.h"
#include "engine/scene/Content.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {
int Usage(FILE* to) {
    std::fprintf(to,
                 "usage: navbake <geometry.json> <out.navmesh> [--content DIR] [--agentRadius R]\n"
                 "               [--agentHeight H] [--maxClimb C] [--maxSlope DEGREES] [--cellSize S]\n"
                 "               [--cellHeight S]\n");
    return to == stdout ? 0 : 2;
}
} // namespace

int main(int argc, char** argv) {
    std::string input, output, content;
    nlohmann::json overrides = nlohmann::json::object();
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (a == "--help" || a == "-h") return Usage(stdout);
        if (a == "--content") {
            if (i + 1 >= argc) return Usage(stderr);
            content = argv[++i];
        } else if (a.starts_with("--")) {
            if (i + 1 >= argc) return Usage(stderr);
            char* end = nullptr;
            float value = std::strtof(argv[++i], &end);
            if (!end || *end) return Usage(stderr);
            overrides[std::string(a.substr(2))] = value;
        } else if (input.empty()) {
            input = a;
        } else if (output.empty()) {
            output = a;
        } else {
            return Usage(stderr);
        }
    }
    if (input.empty() || output.empty()) return Usage(stderr);
    engine::NavigationSettings settings;
    if (!content.empty()) {
        engine::Content::SetRoot(content);
        settings = engine::NavigationSettings::Project();
    }
    std::string error;
    engine::NavBakeResult result;
    if (!engine::BakeNavMesh(input, output, settings, error, &result, &overrides)) {
        std::fprintf(stderr, "navbake: %s\n", error.c_str());
        return 1;
    }
    std::printf("navbake: %s: %d triangles -> %d polygons, %zu bytes\n", output.c_str(), result.triangles,
                result.polygons, result.bytes);
    return 0;
}
