#pragma once
// A script of timed pointer events that the headless host feeds through the real pointer-event
// system. One event a line; '#' starts a comment; times are seconds since the run started:
//
//   # time  event    pointer  x     y
//   1.0     press    0        540   400
//   1.1     move     0        540   700
//   1.5     release  0        540   700
//   2.0     text     Hello          # typed text for the focused input field
//
// Pointer ids: 0 and up are fingers, -1 is the mouse. Positions are screen pixels, y up.
#include "engine/core/Math.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class InputScript {
public:
    enum class Kind { Press, Move, Release, Text };
    struct Event {
        double time = 0;
        Kind kind = Kind::Press;
        int pointer = 0;
        Vec2 position{0};
        std::string text;
    };

    /// Parses the text; false with a reason naming the line otherwise.
    bool Parse(std::string_view text, std::string& error);
    /// Largest script file read; hours of scripted input are far less.
    static constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

    /// Reads and parses a regular file of at most kMaxFileBytes; false with a reason naming the file
    /// (and the line) otherwise.
    bool Load(const std::string& path, std::string& error);

    /// Feeds every event due by `now` (seconds since the start) to the pointer input.
    void Feed(double now);
    bool Finished() const { return next_ >= events_.size(); }
    const std::vector<Event>& Events() const { return events_; }

private:
    std::vector<Event> events_;
    size_t next_ = 0;
};

} // namespace engine
