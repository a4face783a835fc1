#pragma once
// DelayRoutine: the game's "delay routine". It adds up the frame time one rendered frame at a time
// and calls `done` once the sum reaches `delay`; a delay of 0 or less calls it at once, when the
// routine starts.
//
//   StartRoutine(engine::DelayRoutine(deathDelay, [this] { Death(); }));
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace engine {

template <class F> Routine DelayRoutine(float delay, F done) {
    float elapsed = 0;
    while (elapsed < delay) {
        co_await NextFrame{};
        elapsed += Time::DeltaTime();
    }
    done();
}

} // namespace engine
