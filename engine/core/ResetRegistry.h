#pragma once
// Process-wide static state (singleton slots, static events, caches) joins this registry so that
// tests can put the process back to a clean state between cases.
#include <functional>

namespace engine {

class ResetRegistry {
public:
    /// Registers a reset function; returns a dummy so it can initialise a static.
    static bool Add(std::function<void()> reset);
    /// Runs every registered reset, in registration order.
    static void ResetAll();
};

} // namespace engine
