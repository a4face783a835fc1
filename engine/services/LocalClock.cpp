/*
 * Gives the local date and time, either computed from the system clock or held at a fixed value.
 * One static State keeps the optional fixed time behind a mutex; Now returns it when present and
 * otherwise asks the system. Format and At only convert between time points and calendar parts.
 */
#include "engine/services/LocalClock.h"

#include "engine/core/ResetRegistry.h"

#include <fmt/format.h>

#include <ctime>
#include <mutex>
#include <optional>

namespace engine {
namespace {
using namespace std::chrono;

struct State {
    std::mutex mutex;
    std::optional<LocalClock::TimePoint> fixed;
};

State& Clock() {
    static State state;
    return state;
}

const bool g_reset = ResetRegistry::Add([] { LocalClock::UseSystem(); });

LocalClock::TimePoint SystemLocalNow() {
    auto now = time_point_cast<LocalClock::Duration>(system_clock::now());
    std::time_t t = system_clock::to_time_t(time_point_cast<seconds>(now));
    std::tm local{};
    localtime_r(&t, &local);
    // The zone's offset is added to the UTC count, so the result reads as local wall time: at
    // UTC+2, tm_gmtoff is 7200 and 12:00 UTC becomes 14:00.
    return LocalClock::TimePoint(now.time_since_epoch() + seconds(local.tm_gmtoff));
}
} // namespace

LocalClock::TimePoint LocalClock::Now() {
    (void)g_reset;
    std::lock_guard lock(Clock().mutex);
    return Clock().fixed ? *Clock().fixed : SystemLocalNow();
}

void LocalClock::SetFixed(TimePoint time) {
    std::lock_guard lock(Clock().mutex);
    Clock().fixed = time;
}

void LocalClock::Advance(Duration by) {
    std::lock_guard lock(Clock().mutex);
    if (Clock().fixed) *Clock().fixed += by;
}

void LocalClock::UseSystem() {
    std::lock_guard lock(Clock().mutex);
    Clock().fixed.reset();
}

bool LocalClock::IsFixed() {
    std::lock_guard lock(Clock().mutex);
    return Clock().fixed.has_value();
}

std::string LocalClock::Format(TimePoint time) {
    auto day = floor<days>(time);
    year_month_day date{day};
    // The floor cuts and does not round: 9.2509 seconds prints as 09.250.
    hh_mm_ss clock{floor<milliseconds>(time - day)};
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}", int(date.year()), unsigned(date.month()),
                       unsigned(date.day()), clock.hours().count(), clock.minutes().count(), clock.seconds().count(),
                       clock.subseconds().count());
}

LocalClock::TimePoint LocalClock::At(int year, unsigned month, unsigned day, int hour, int minute, int second) {
    local_days date{std::chrono::year(year) / std::chrono::month(month) / std::chrono::day(day)};
    // The time parts are added without a range check: hour 24 gives midnight of the next day.
    return TimePoint(date + hours(hour) + minutes(minute) + seconds(second));
}

} // namespace engine
