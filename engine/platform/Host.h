#pragma once
// The host: boots the engine from the command-line options, runs frames, and shuts down cleanly.
// The headless host runs frames of a fixed length (1/60 s, or 1/target frame rate) with no window
// or sound, so the same seed and input give the same run.
#include "engine/platform/CommandLine.h"
#include "engine/platform/InputScript.h"

namespace engine {

class Host {
public:
    explicit Host(HostOptions options);
    ~Host();

    /// Seeds, data and content directories, the boot scene. False (with one logged error) when the
    /// boot scene cannot be loaded.
    bool Boot();
    /// One frame of `seconds` of wall time, then the device services' ticks.
    void Frame(double seconds);
    /// Whether the options' beforeFrame hook asked to end the run.
    bool Finished() const { return finished_; }
    /// Flushes the device store.
    void Shutdown();

    /// Length of one headless frame: 1 / target frame rate, or 1/60 s.
    static double FixedFrameSeconds();
    const HostOptions& Options() const { return options_; }

private:
    HostOptions options_;
    InputScript script_;
    double elapsed_ = 0; // wall seconds fed to the frames so far
    bool booted_ = false;
    bool finished_ = false;
};

/// Runs the game headless per the options; returns the process exit code.
int RunHeadless(const HostOptions& options);
/// Runs the game in an SDL2 window; returns the process exit code.
int RunDesktop(const HostOptions& options);
/// The desktop window when asked for and a display is present, headless otherwise.
int RunHost(const HostOptions& options);

} // namespace engine
