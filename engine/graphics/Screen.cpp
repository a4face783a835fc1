/*
 * Holds one process-wide output size, which SetSize replaces and a callback registered at static
 * initialisation puts back to the defaults.
 */
#include "engine/graphics/Screen.h"

#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"

namespace engine {
namespace {
int g_width = Screen::kDefaultWidth, g_height = Screen::kDefaultHeight;
const bool g_reset = ResetRegistry::Add([] {
    g_width = Screen::kDefaultWidth;
    g_height = Screen::kDefaultHeight;
});
} // namespace

int Screen::Width() { return g_width; }
int Screen::Height() { return g_height; }
void Screen::SetSize(int width, int height) {
    // A size of 800x0 stops here before either assignment, so the old pair stays whole.
    if (width <= 0 || height <= 0) {
        Log::Error("Screen size {}x{} ignored: both sides must be positive", width, height);
        return;
    }
    g_width = width;
    g_height = height;
}

} // namespace engine
