/*
 * Turns script text into a time-ordered list of events and replays it into PointerInput. Load
 * checks the file, reads it whole and hands the text to Parse, which refills the list and rewinds
 * the cursor; Feed then moves that cursor forward as the caller's clock advances. Parse refuses
 * times that go backwards, so Feed can stop at the first event that is not yet due.
 */
#include "engine/platform/InputScript.h"

#include "engine/ui/PointerInput.h"

#include <fmt/format.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

// On false, the events before the bad line are still in the list, so feed the script only after
// true.
bool InputScript::Parse(std::string_view text, std::string& error) {
    events_.clear();
    next_ = 0;
    std::istringstream in{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // The cut comes before the fields are read, so typed text cannot hold a '#': "2.0 text
        // a#b" types "a".
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream fields(line);
        std::string kind;
        Event e;
        if (!(fields >> e.time)) {
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue; // blank
            error = fmt::format("line {}: expected a time in seconds", number);
            return false;
        }
        if (!(fields >> kind)) {
            error = fmt::format("line {}: expected an event (press, move, release, text)", number);
            return false;
        }
        if (kind == "text") {
            // Takes the rest of the line rather than one word, so inner spaces survive: "text
            // Hello you" types "Hello you".
            std::getline(fields >> std::ws, e.text);
            while (!e.text.empty() && (e.text.back() == ' ' || e.text.back() == '\r')) e.text.pop_back();
            e.kind = Kind::Text;
        } else {
            if (kind == "press") {
                e.kind = Kind::Press;
            } else if (kind == "move") {
                e.kind = Kind::Move;
            } else if (kind == "release") {
                e.kind = Kind::Release;
            } else {
                error = fmt::format("line {}: unknown event '{}'", number, kind);
                return false;
            }
            if (!(fields >> e.pointer >> e.position.x >> e.position.y)) {
                error = fmt::format("line {}: expected a pointer id and x y pixels", number);
                return false;
            }
        }
        // Equal times pass and keep their file order.
        if (!events_.empty() && e.time < events_.back().time) {
            error = fmt::format("line {}: time {} is earlier than the line before", number, e.time);
            return false;
        }
        events_.push_back(std::move(e));
    }
    return true;
}

bool InputScript::Load(const std::string& path, std::string& error) {
    // Only a regular file of bounded size: a directory, device or pipe ("/dev/zero") is refused
    // before anything is read.
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        error = fmt::format("input script '{}' cannot be read: no such file", path);
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = fmt::format("input script '{}' is not a regular file", path);
        return false;
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxFileBytes) {
        error = fmt::format("input script '{}' is larger than {} MB", path, kMaxFileBytes >> 20);
        return false;
    }
    std::ifstream f(path, std::ios::binary);
    // An empty file reads zero bytes and parses as a script with no events; a file that shrank
    // after the size check fails the read.
    std::string text(static_cast<size_t>(size), '\0');
    if (!f || !f.read(text.data(), static_cast<std::streamsize>(text.size()))) {
        error = fmt::format("input script '{}' cannot be read", path);
        return false;
    }
    if (!Parse(text, error)) {
        error = fmt::format("input script '{}': {}", path, error);
        return false;
    }
    return true;
}

void InputScript::Feed(double now) {
    // The tolerance absorbs rounding in a clock summed from frame lengths: an event at 1.0 still
    // fires when now is 0.9999999999. A long frame delivers all its due events in one call.
    while (next_ < events_.size() && events_[next_].time <= now + 1e-9) {
        const Event& e = events_[next_++];
        switch (e.kind) {
        case Kind::Press: PointerInput::Press(e.pointer, e.position); break;
        case Kind::Move: PointerInput::Move(e.pointer, e.position); break;
        case Kind::Release: PointerInput::Release(e.pointer, e.position); break;
        case Kind::Text: PointerInput::TypeText(e.text); break;
        }
    }
}

} // namespace engine
