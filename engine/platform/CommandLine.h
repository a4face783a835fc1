#pragma once
// Options of the `posse` executable, parsed from the command line.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct HostOptions {
    bool headless = false;
    bool help = false;
    bool autoplay = false;     ///< a bot plays (see app/posse/Bot.h)
    int levels = 0;            ///< with autoplay: levels to play, then exit; 0 plays on
    bool debug = false;        ///< debug controls shown (the gameplay window's debug buttons)
    bool checkContent = false; ///< check every scene of the list and what it uses, then exit
    int frames = -1;           ///< frames to run; -1 runs until quit
    std::string scene;         ///< scene to boot; empty boots the first scene of the list
    int level = 0;             ///< level to play as the player counts it (from 1); 0: the saved one
    uint64_t seed = 1;
    std::string dataDir;           ///< empty: the user's data directory
    std::string contentDir;        ///< empty: the built-in content folder
    std::string screenshot;        ///< PNG written after the last frame
    std::string inputScript;       ///< timed pointer events fed headless
    std::string report;            ///< JSON report of the run's end state, written at shutdown
    std::string analyticsEndpoint; ///< collector URL; empty: the project settings' (none by default)
    int width = 1080, height = 1920;
    bool quiet = false; ///< information lines off on stderr

    /// Runs once the content folder and the project settings are set, before the boot scene loads;
    /// it may change the options (the scene to boot). False stops the boot (it logged why). The game
    /// uses it to start at a level named by `scene` or `level`.
    std::function<bool(HostOptions&)> prepareBoot;
    /// Runs before each frame with the seconds run so far (the bot's turn). False ends the run.
    std::function<bool(double elapsed)> beforeFrame;
};

/// Parses argv; on a bad option returns nullopt and sets `error`.
std::optional<HostOptions> ParseCommandLine(const std::vector<std::string>& args, std::string& error);
/// The text of --help.
std::string CommandLineHelp();

} // namespace engine
