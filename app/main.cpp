// posse: plays the game in a desktop window, or headless (--headless); --help lists the options.
#include "app/posse/ContentCheck.h"
#include "app/posse/LevelLaunch.h"

#include "engine/platform/CommandLine.h"
#include "engine/platform/Host.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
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
    return engine::RunHost(*options);
}
