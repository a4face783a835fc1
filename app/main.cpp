// posse: plays the game in a desktop window, or headless (--headless); --help lists the options.
#include "app/posse/Bot.h"
#include "app/posse/ContentCheck.h"
#include "app/posse/LevelLaunch.h"

#include "engine/platform/CommandLine.h"
#include "engine/platform/Host.h"
#include "engine/platform/RunReport.h"
#include "engine/platform/SanitizerDefaults.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {
// Runs the game host from the command line, with a bot playing it under autoplay. The frame hook,
// the report section and the closing table share the bot through this global, so it is made before
// RunHost and dropped only once its records have decided the exit code.
std::unique_ptr<posse::Bot> g_bot;
// Registered before main starts, but it looks at the bot only when called, so a run without
// autoplay adds no section.
const bool botReported = engine::RunReport::AddSection([](nlohmann::ordered_json& report) {
    if (g_bot) report["bot"] = g_bot->Report();
});
} // namespace

int main(int argc, char** argv) {
    (void)botReported;
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = engine::ParseCommandLine(args, error);
    if (!options) {
        std::fprintf(stderr, "posse: %s\n", error.c_str());
        return 64;
    }
    if (options->help) {
        std::fputs(engine::CommandLineHelp().c_str(), stdout);
        return 0;
    }
    if (options->checkContent) return posse::RunContentCheck(*options);
    options->prepareBoot = posse::PrepareLevelLaunch;
    if (options->autoplay) {
        g_bot = std::make_unique<posse::Bot>(options->levels);
        options->beforeFrame = [](double elapsed) { return g_bot->Step(elapsed); };
    }
    int rc = engine::RunHost(*options);
    if (g_bot) {
        std::fputs(g_bot->Table().c_str(), stdout);
        const auto& records = g_bot->Records();
        const bool allWon = std::all_of(records.begin(), records.end(), [](const auto& r) { return r.won; });
        const bool played = options->levels == 0 || static_cast<int>(records.size()) >= options->levels;
        // all_of is true for an empty list, so the count matters too: 3 levels asked and 2 won
        // gives 1. A host error code is kept.
        if (rc == 0 && (!allWon || !played || g_bot->GaveUp())) rc = 1;
        g_bot.reset();
    }
    return rc;
}
