#pragma once
// Frame and fixed-step times. Inside OnFixedStep, DeltaTime() is the fixed step length.
#include <cstdint>

namespace engine {

struct TimeState {
    float deltaTime = 0;              ///< scaled seconds of this frame (fixed step length inside fixed steps)
    float unscaledDeltaTime = 0;      ///< real seconds of this frame, after the cap
    float fixedDeltaTime = 0.02f;     ///< seconds per fixed step
    float timeScale = 1;              ///< 0 pauses game time
    float maximumDeltaTime = 0.3333f; ///< cap on one frame's scaled time fed to the fixed steps
    double time = 0;                  ///< game seconds since start
    double fixedTime = 0;             ///< game seconds of the last fixed step
    double unscaledTime = 0;          ///< real seconds since start
    uint64_t frameCount = 0;          ///< index of the current frame (1 during the first)
    int targetFrameRate = -1;         ///< hosts honour it; -1 means the platform default
    bool inFixedStep = false;
};

class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float TimeScale();
    static void SetTimeScale(float scale);
    static double Elapsed(); ///< game time since start
    static double UnscaledElapsed();
    static uint64_t FrameCount();
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    static float MaximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    static TimeState& State();
};

} // namespace engine
