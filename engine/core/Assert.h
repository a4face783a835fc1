#pragma once
// ENGINE_ASSERT(condition, message): a programmer error, a broken invariant that no data can cause
// (an index the engine itself computed, a state that cannot happen). Bad data is logged instead.
// Active in debug and sanitizer builds (NDEBUG unset); compiled out of release builds. A failure
// goes to the assert handler: by default it logs the condition, message and place as an error and
// aborts. Tests swap in `AssertCapture` to see a failure the way `LogCapture` sees a log line.
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct AssertFailure {
    const char* condition; ///< the broken condition as written
    const char* message;   ///< what it means, or what to do instead
    const char* file;
    int line;
};

class Assert {
public:
    using Handler = std::function<void(const AssertFailure&)>;
    /// True when ENGINE_ASSERT checks its condition in this build.
    static constexpr bool kEnabled =
#ifdef NDEBUG
        false;
#else
        true;
#endif
    /// Replaces the handler (nullptr restores log-and-abort). Returns the previous one.
    static Handler SetHandler(Handler handler);
    static void Fail(const AssertFailure& failure);
};

/// Records every failed assertion while it lives (without aborting); restores the previous handler.
class AssertCapture {
public:
    AssertCapture();
    ~AssertCapture();
    AssertCapture(const AssertCapture&) = delete;
    AssertCapture& operator=(const AssertCapture&) = delete;

    /// The broken conditions, as written, in order.
    const std::vector<std::string>& Conditions() const { return conditions_; }

private:
    std::vector<std::string> conditions_;
    Assert::Handler previous_;
};

} // namespace engine

#ifdef NDEBUG
#define ENGINE_ASSERT(condition, message) static_cast<void>(sizeof(condition)) // not evaluated
#else
#define ENGINE_ASSERT(condition, message) \
    ((condition) ? static_cast<void>(0)   \
                 : ::engine::Assert::Fail(::engine::AssertFailure{#condition, message, __FILE__, __LINE__}))
#endif
