/*
 * Builds one JSON object from the world, the frame count and the caller's seed, lets the
 * registered sections extend it, and saves it as indented text.
 */
#include "engine/platform/RunReport.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <vector>

namespace engine {
namespace {
std::vector<RunReport::Section>& Sections() {
    // Created on first use, so AddSection works from a static initialiser whatever the order of
    // the source files.
    static std::vector<RunReport::Section> sections;
    return sections;
}
} // namespace

bool RunReport::AddSection(Section section) {
    Sections().push_back(std::move(section));
    return true;
}

nlohmann::ordered_json RunReport::Build(uint64_t seed) {
    nlohmann::ordered_json report;
    const auto& scenes = World::Get().Scenes();
    // With fewer than two scenes the name is empty.
    report["scene"] = scenes.size() > 1 ? scenes.back()->Name() : std::string();
    report["frames"] = Time::FrameCount();
    report["seed"] = seed;
    // Sections run last, so they can read or overwrite the fields above.
    for (auto& section : Sections()) section(report);
    return report;
}

bool RunReport::Write(const std::string& path, uint64_t seed) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out << Build(seed).dump(2) << '\n';
    if (!out) {
        Log::Error("Cannot write the run report to '{}'", path);
        return false;
    }
    return true;
}

} // namespace engine
