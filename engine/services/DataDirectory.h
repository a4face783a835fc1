#pragma once
// Where the game keeps its saved data on this device: the device store, the analytics outbox.
// By default the user's data directory ($XDG_DATA_HOME, else ~/.local/share) plus "posse/";
// a host flag or a test can point it elsewhere with Set. Main thread.
#include <filesystem>

namespace engine {

class DataDirectory {
public:
    /// The directory in use (not created here; the stores create it when they open).
    static std::filesystem::path Get();
    /// Replaces the directory; an empty path goes back to the default. Stores opened lazily from
    /// the old directory reopen under the new one on their next use.
    static void Set(std::filesystem::path dir);
    /// Grows by one on every Set, so lazily opened stores can tell that the directory moved.
    static unsigned Generation();
    /// The default: $XDG_DATA_HOME/posse, else $HOME/.local/share/posse, else ./posse-data.
    static std::filesystem::path Default();
};

} // namespace engine
