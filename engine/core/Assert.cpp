/*
 * Routes failed assertions to one process-wide handler, which AssertCapture swaps for a recording
 * one and puts back when destroyed.
 */
#include "engine/core/Assert.h"

#include "engine/core/Log.h"

#include <cstdlib>

namespace engine {
namespace {
void LogAndAbort(const AssertFailure& f) {
    Log::Error("Assertion failed: {} ({}) at {}:{}", f.condition, f.message, f.file, f.line);
    std::abort();
}

Assert::Handler& CurrentHandler() {
    static Assert::Handler handler = LogAndAbort;
    return handler;
}
} // namespace

Assert::Handler Assert::SetHandler(Handler handler) {
    Handler previous = std::move(CurrentHandler());
    // An empty handler becomes the default, so Fail always has something to call.
    CurrentHandler() = handler ? std::move(handler) : Handler(LogAndAbort);
    return previous;
}

void Assert::Fail(const AssertFailure& failure) { CurrentHandler()(failure); }

AssertCapture::AssertCapture() {
    previous_ = Assert::SetHandler([this](const AssertFailure& f) { conditions_.emplace_back(f.condition); });
}

// Nested captures must end in reverse order, or a handler pointing to a destroyed capture is
// restored.
AssertCapture::~AssertCapture() { Assert::SetHandler(std::move(previous_)); }

} // namespace engine
