#pragma once
// Whether the debug controls are shown (the gameplay window's win and lose buttons). Players do not
// see them: hosts show them only when asked (`posse --debug`). Outside a host (tests, tools) they are
// shown. Process-wide, main thread.
namespace engine {

class DebugControls {
public:
    static bool Shown();
    static void SetShown(bool shown);
};

} // namespace engine
