#pragma once
// Internal: plays a vibration pattern (segments of duration and strength, optionally looping from
// one segment) over time, telling an output the strength and length of each segment as it begins.
#include <cstdint>
#include <functional>
#include <vector>

namespace engine::services::internal {

struct RumbleSegment {
    std::int64_t milliseconds;
    int amplitude; ///< 0 (off) to 255
};

class RumblePlayer {
public:
    /// Called as each segment begins, and with (0, 0) when playing stops early or ends.
    using Output = std::function<void(int amplitude, std::int64_t milliseconds)>;

    explicit RumblePlayer(Output output) : output_(std::move(output)) {}

    /// Starts at once, replacing what was playing. repeatFrom < 0 plays once; otherwise the pattern
    /// loops from that segment until stopped. A looping pattern must last longer than zero.
    void Play(std::vector<RumbleSegment> segments, int repeatFrom);
    void Stop();
    void Advance(double seconds);
    bool Playing() const { return playing_; }

private:
    void Enter(size_t index);
    void Finish();

    Output output_;
    std::vector<RumbleSegment> segments_;
    int repeatFrom_ = -1;
    size_t index_ = 0;
    double elapsedMs_ = 0.0;
    bool playing_ = false;
};

} // namespace engine::services::internal
