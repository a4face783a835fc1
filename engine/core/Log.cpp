#include "engine/core/Log.h"

#include <cstdio>

namespace engine {
namespace {
LogLevel g_stderrLevel = LogLevel::Info;

void StderrSink(LogLevel level, std::string_view text) {
    if (level < g_stderrLevel) return;
    const char* tag = level == LogLevel::Error ? "error" : level == LogLevel::Warning ? "warning" : "info";
    std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(text.size()), text.data());
}

Log::Sink& CurrentSink() {
    static Log::Sink sink = StderrSink;
    return sink;
}
} // namespace

void Log::Write(LogLevel level, std::string_view text) {
    CurrentSink()(level, text);
}

Log::Sink Log::SetSink(Sink sink) {
    Sink previous = std::move(CurrentSink());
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
