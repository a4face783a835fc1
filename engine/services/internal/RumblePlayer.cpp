#include "engine/services/internal/RumblePlayer.h"

namespace engine::services::internal {

void RumblePlayer::Play(std::vector<RumbleSegment> segments, int repeatFrom) {
    if (playing_) Stop();
    segments_ = std::move(segments);
    repeatFrom_ = repeatFrom;
    if (segments_.empty()) return;
    playing_ = true;
    elapsedMs_ = 0.0;
    Enter(0);
    Advance(0.0); // step over leading zero-length segments
}

void RumblePlayer::Stop() {
    if (!playing_) return;
    playing_ = false;
    output_(0, 0);
}

void RumblePlayer::Enter(size_t index) {
    index_ = index;
    const RumbleSegment& s = segments_[index];
    if (s.milliseconds > 0) output_(s.amplitude, s.milliseconds);
}

void RumblePlayer::Finish() {
    playing_ = false;
    output_(0, 0);
}

void RumblePlayer::Advance(double seconds) {
    if (!playing_) return;
    elapsedMs_ += seconds * 1000.0;
    // Bounded: each pass either consumes a segment's time or ends; a loop of zero length is refused
    // by the caller, so looping always consumes time.
    while (playing_ && elapsedMs_ >= double(segments_[index_].milliseconds)) {
        elapsedMs_ -= double(segments_[index_].milliseconds);
        if (index_ + 1 < segments_.size())
            Enter(index_ + 1);
        else if (repeatFrom_ >= 0)
            Enter(size_t(repeatFrom_));
        else
            Finish();
    }
}

} // namespace engine::services::internal
