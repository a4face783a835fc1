#pragma once
// The device's local date and time, for timestamps that leave the simulation (analytics, level
// durations). It reads the system clock in the local time zone unless a test or a replay fixes it;
// a fixed clock moves only when advanced. Process-wide, main thread (Now() may be read from any
// thread).
#include <chrono>
#include <string>

namespace engine {

class LocalClock {
public:
    using Duration = std::chrono::microseconds;
    using TimePoint = std::chrono::local_time<Duration>;

    /// The current local date and time.
    static TimePoint Now();
    /// Stops the clock at `time`.
    static void SetFixed(TimePoint time);
    /// Moves a fixed clock forward (a running clock is not affected).
    static void Advance(Duration by);
    /// Back to the system clock.
    static void UseSystem();
    static bool IsFixed();

    /// ISO 8601 text without a zone, to the millisecond: "2024-05-01T14:03:09.250".
    static std::string Format(TimePoint time);
    /// A local date and time from its parts (month and day from 1).
    static TimePoint At(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, int second = 0);
};

} // namespace engine
