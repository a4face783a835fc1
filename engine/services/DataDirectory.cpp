/*
 * Resolves the data directory on each request from an override or the environment, and counts
 * changes so that holders of the old path can notice them.
 */
#include "engine/services/DataDirectory.h"

#include "engine/core/ResetRegistry.h"

#include <cstdlib>

namespace engine {
namespace {
struct State {
    std::filesystem::path overridden;
    unsigned generation = 0;
};

State& Current() {
    static State state;
    return state;
}

// A reset goes through Set, so it raises the generation rather than returning it to zero.
const bool g_reset = ResetRegistry::Add([] { DataDirectory::Set({}); });
} // namespace

// A variable set to an empty string counts as unset; otherwise the result would be a relative
// path.
std::filesystem::path DataDirectory::Default() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "posse";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "posse";
    return std::filesystem::path("posse-data");
}

std::filesystem::path DataDirectory::Get() {
    const State& s = Current();
    return s.overridden.empty() ? Default() : s.overridden;
}

void DataDirectory::Set(std::filesystem::path dir) {
    (void)g_reset;
    State& s = Current();
    s.overridden = std::move(dir);
    ++s.generation;
}

unsigned DataDirectory::Generation() { return Current().generation; }

} // namespace engine
