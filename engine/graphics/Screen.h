#pragma once
// Screen: the size of the output in pixels. Screen coordinates have their origin at the bottom
// left with y pointing up. Hosts set the size of their window or offscreen target; headless runs
// default to 1080x1920 (portrait). Shared by cameras and the user interface.
#include "engine/core/Math.h"

namespace engine {

class Screen {
public:
    static constexpr int kDefaultWidth = 1080;
    static constexpr int kDefaultHeight = 1920;

    static int Width();
    static int Height();
    static Vec2 Size() { return {static_cast<float>(Width()), static_cast<float>(Height())}; }
    /// Non-positive sizes are refused with a logged error.
    static void SetSize(int width, int height);
    static float Aspect() { return Height() > 0 ? static_cast<float>(Width()) / Height() : 1.0f; }
};

} // namespace engine
