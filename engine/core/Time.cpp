/*
 * Serves frame and fixed-step times from one shared TimeState, which World::Tick and
 * World::RunFixedStep write and the getters read.
 */
#include "engine/core/Time.h"

#include "engine/core/Log.h"

namespace engine {

TimeState& Time::State() {
    // Built on first use; World::Reset assigns a fresh one, which also restores the settings below
    // to their defaults.
    static TimeState state;
    return state;
}

float Time::DeltaTime() { return State().inFixedStep ? State().fixedDeltaTime : State().deltaTime; }
float Time::UnscaledDeltaTime() { return State().unscaledDeltaTime; }
float Time::FixedDeltaTime() { return State().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) {
    // Written as a negated test so that NaN is refused too; World::Tick needs a positive step to
    // run any fixed steps.
    if (!(seconds > 0)) {
        Log::Error("Fixed step length must be positive, got {}", seconds);
        return;
    }
    State().fixedDeltaTime = seconds;
}
float Time::TimeScale() { return State().timeScale; }
void Time::SetTimeScale(float scale) { State().timeScale = scale < 0 ? 0 : scale; }
double Time::Elapsed() { return State().inFixedStep ? State().fixedTime : State().time; }
double Time::UnscaledElapsed() { return State().unscaledTime; }
uint64_t Time::FrameCount() { return State().frameCount; }
int Time::TargetFrameRate() { return State().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { State().targetFrameRate = fps; }
float Time::MaximumDeltaTime() { return State().maximumDeltaTime; }
void Time::SetMaximumDeltaTime(float seconds) {
    if (seconds > 0) State().maximumDeltaTime = seconds;
}

} // namespace engine
