#include "Framework/Analytics/LvlEvents.h"

#include "Framework/Analytics/EventsManager.h"
#include "Game/GameManager.h"

#include "engine/core/TypeRegistry.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <string>

ENGINE_REGISTER_COMPONENT(Pelkor::Analytics::LvlEvents, "Pelkor.Analytics.LvlEvents")

namespace Pelkor::Analytics {

namespace {
constexpr const char* kLevelDiff = "standart";
constexpr int kLevelLoop = 1;

std::string LevelName(int level) { return "Level_" + std::to_string(level); }

/// Whole seconds from `from` to `to`, truncated toward zero and kept within the int range.
int WholeSecondsBetween(engine::LocalClock::TimePoint from, engine::LocalClock::TimePoint to) {
    double seconds = std::chrono::duration<double>(to - from).count();
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::trunc(std::fmin(std::fmax(seconds, lo), hi)));
}
} // namespace

void LvlEvents::OnCreate() {
    GameManager::LevelFinished += engine::Bind(this, &LvlEvents::LevelFinished);
    GameManager::LevelStarted += engine::Bind(this, &LvlEvents::LevelStart);
    subscribed_ = true;
}

// Meant to live for the whole run; should it be destroyed all the same, it must not be called.
void LvlEvents::OnDestroy() {
    if (!subscribed_) return;
    GameManager::LevelFinished -= engine::Bind(this, &LvlEvents::LevelFinished);
    GameManager::LevelStarted -= engine::Bind(this, &LvlEvents::LevelStart);
    subscribed_ = false;
}

void LvlEvents::LevelStart(int Level) {
    _lvlStartTime = engine::LocalClock::Now();
    EventsManager::Instance().SendLevelStart(Level, LevelName(Level), Level, kLevelLoop, false, kLevelDiff);
}

void LvlEvents::LevelFinished(bool won, int place, int level) {
    // A level can be ended (debug buttons) before any level started in this run: that took no time.
    int time = _lvlStartTime ? WholeSecondsBetween(*_lvlStartTime, engine::LocalClock::Now()) : 0;
    EventsManager::Instance().SendLevelFinish(level, LevelName(level), level, kLevelLoop, won ? "Won" : "Lost", time,
                                              place, false, kLevelDiff);
}

} // namespace Pelkor::Analytics
