/*
 * Sends each log line to one replaceable process-wide sink, at first the stderr printer. That
 * printer drops lines below a minimum level and counts back-to-back repeats. A capture installs
 * itself as the sink and puts the former one back on destruction, so nested captures must end in
 * reverse order.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace engine {
namespace {
LogLevel g_stderrLevel = LogLevel::Info;

const char* Tag(LogLevel level) {
    return level == LogLevel::Error ? "error" : level == LogLevel::Warning ? "warning" : "info";
}

/// The printed log collapses a line repeated back to back into one count, so an error reported
/// every step does not grow the output without bound. Sinks other than this one see every line.
struct Printed {
    std::mutex mutex;
    LogLevel level = LogLevel::Info;
    std::string text;
    long repeats = 0;

    void FlushRepeats() {
        if (repeats > 0) std::fprintf(stderr, "[%s] (the line above repeated %ld more times)\n", Tag(level), repeats);
        repeats = 0;
    }
    ~Printed() { FlushRepeats(); }
};

Printed& LastPrinted() {
    static Printed printed;
    return printed;
}

void StderrSink(LogLevel level, std::string_view text) {
    // A line dropped here does not break a run of repeats around it.
    if (level < g_stderrLevel) return;
    Printed& last = LastPrinted();
    std::lock_guard lock(last.mutex);
    // `text` starts empty, so without the last test a first empty info line would count as a
    // repeat and never print.
    if (level == last.level && text == last.text && !last.text.empty()) {
        ++last.repeats;
        return;
    }
    // Must come before `level` changes, as the summary carries the repeated line's tag. Three
    // equal lines print once, then "repeated 2 more times".
    last.FlushRepeats();
    last.level = level;
    last.text.assign(text);
    std::fprintf(stderr, "[%s] %.*s\n", Tag(level), static_cast<int>(text.size()), text.data());
}

Log::Sink& CurrentSink() {
    static Log::Sink sink = StderrSink;
    return sink;
}
} // namespace

void Log::Write(LogLevel level, std::string_view text) { CurrentSink()(level, text); }

Log::Sink Log::SetSink(Sink sink) {
    Sink previous = std::move(CurrentSink());
    // Calling an empty std::function throws, so a null sink becomes the stderr one.
    CurrentSink() = sink ? std::move(sink) : Sink(StderrSink);
    return previous;
}

void Log::SetStderrLevel(LogLevel level) { g_stderrLevel = level; }

LogCapture::LogCapture() {
    previous_ = Log::SetSink([this](LogLevel level, std::string_view text) {
        entries_.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

int LogCapture::Count(LogLevel level, std::string_view needle) const {
    int n = 0;
    // An empty needle is found in any text, so the default counts every line at `level`.
    for (const auto& e : entries_)
        if (e.level == level && e.text.find(needle) != std::string::npos) ++n;
    return n;
}

bool LogCapture::Contains(std::string_view needle) const {
    for (const auto& e : entries_)
        if (e.text.find(needle) != std::string::npos) return true;
    return false;
}

} // namespace engine
