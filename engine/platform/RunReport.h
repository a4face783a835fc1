#pragma once
// The run report: one JSON object describing how a run ended, written at shutdown when the host
// is given `--report FILE` (fields: docs/run-report.md). The host writes the run's own figures
// (scene, frames, seed); modules above the engine add theirs through a section writer.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class RunReport {
public:
    using Section = std::function<void(nlohmann::ordered_json& report)>;
    /// Adds a writer called, in registration order, each time a report is built.
    static bool AddSection(Section section);
    /// The report of the world as it is now.
    static nlohmann::ordered_json Build(uint64_t seed);
    /// Writes the report to `path`; false (with a logged error) when it cannot.
    static bool Write(const std::string& path, uint64_t seed);
};

} // namespace engine
