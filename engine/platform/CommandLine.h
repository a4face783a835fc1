#pragma once
// Options of the `posse` executable, parsed from the command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct HostOptions {
    bool headless = false;
    bool autoplay = false;
    bool help = false;
    int frames = -1;               ///< frames to run; -1 runs until quit
    std::string scene;             ///< scene to boot; empty boots the first scene of the list
    uint64_t seed = 1;
    std::string dataDir;           ///< empty: the user's data directory
    std::string contentDir;        ///< empty: the built-in content folder
    std::string screenshot;        ///< PNG written after the last frame
    std::string inputScript;       ///< timed pointer events fed headless
    int width = 1080, height = 1920;
    bool quiet = false;            ///< information lines off on stderr
};

/// Parses argv; on a bad option returns nullopt and sets `error`.
std::optional<HostOptions> ParseCommandLine(const std::vector<std::string>& args, std::string& error);
/// The text of --help.
std::string CommandLineHelp();

} // namespace engine
