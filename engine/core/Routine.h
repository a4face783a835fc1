#pragma once
// Routines: C++20 coroutines owned by a component that wait across frames.
//
//   engine::Routine Blink() {
//       for (;;) { Toggle(); co_await engine::Seconds{0.5f}; }
//   }
//   StartRoutine(Blink());
//
// A new routine runs at once, up to its first wait. `co_await NextFrame{}` resumes in the routine
// phase of the next frame; `co_await Seconds{t}` once `t` seconds of game time have passed.
// Routines stop when their object is deactivated or destroyed, or when stopped by handle; disabling
// the component alone does not stop them. Awaiting another `Routine` runs it to completion first.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

struct NextFrame {};
struct Seconds {
    float seconds = 0;
};

/// Identifies a started routine; zero is "no routine".
struct RoutineHandle {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class Wait : uint8_t { None, Frame, Time };

    struct promise_type {
        Wait wait = Wait::None;
        double resumeAt = 0;      ///< game time for Wait::Time
        uint64_t resumeFrame = 0; ///< frame count for Wait::Frame
        std::exception_ptr error;
        Handle child;  ///< nested routine being awaited
        Handle parent; ///< routine awaiting this one

        /// Frames come from free lists by size: a routine started again and again (a delay
        /// restarted on every hit) allocates only the first time. Main thread only.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept {
                // A nested routine hands control back to the routine that awaited it.
                if (h.promise().parent) return h.promise().parent;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        struct FrameAwaiter {
            bool await_ready() noexcept { return false; }
            void await_suspend(Handle h) noexcept;
            void await_resume() noexcept {}
        };
        struct TimeAwaiter {
            float seconds;
            bool await_ready() noexcept { return false; }
            void await_suspend(Handle h) noexcept;
            void await_resume() noexcept {}
        };
        struct ChildAwaiter {
            Handle child;
            bool await_ready() noexcept { return !child || child.done(); }
            std::coroutine_handle<> await_suspend(Handle h) noexcept {
                h.promise().child = child;
                child.promise().parent = h;
                return child;
            }
            void await_resume();
        };
        FrameAwaiter await_transform(NextFrame) { return {}; }
        TimeAwaiter await_transform(Seconds s) { return {s.seconds}; }
        ChildAwaiter await_transform(Routine&& r) { return {r.Release()}; }
        ChildAwaiter await_transform(Routine& r) { return {r.Release()}; }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { Destroy(); }

    /// Hands the coroutine frame to the scheduler (or a parent routine).
    Handle Release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    void Destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

} // namespace engine
