#pragma once
// LvlEvents: reports every level start and end of the game manager to analytics. It belongs in the
// first scene, alive for the whole run.
#include "engine/core/Component.h"
#include "engine/services/LocalClock.h"

#include <optional>

namespace Pelkor::Analytics {

class LvlEvents : public engine::Component {
public:
    /// Sends "level_start" for `Level` (counted from 0) and notes the local time.
    void LevelStart(int Level);
    /// Sends "level_finish" with the whole seconds since the last level start (0 without one).
    void LevelFinished(bool won, int place, int level);

    void OnCreate() override;
    void OnDestroy() override;

private:
    /// Local time of the last level start; none before the first one.
    std::optional<engine::LocalClock::TimePoint> _lvlStartTime;
    bool subscribed_ = false;
};

} // namespace Pelkor::Analytics
