/*
 * Holds one process-wide flag that starts true and that a reset sets back to true.
 */
#include "engine/services/DebugControls.h"

#include "engine/core/ResetRegistry.h"

namespace engine {
namespace {
bool g_shown = true;
const bool g_reset = ResetRegistry::Add([] { g_shown = true; });
} // namespace

bool DebugControls::Shown() {
    (void)g_reset;
    return g_shown;
}

void DebugControls::SetShown(bool shown) { g_shown = shown; }

} // namespace engine
