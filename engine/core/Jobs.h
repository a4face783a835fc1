#pragma once
// Jobs: a fixed pool of worker threads for the independent work of a step. `Jobs::ParallelFor`
// cuts an index range into chunks that the workers and the calling thread take in turn, and
// returns once every chunk is done. With one worker, or when called from inside a body, the whole
// range runs inline on the calling thread, in order.
//
// The pool is sized from the hardware (at most `kMaxDefaultWorkers`), from the environment
// variable POSSE_WORKERS, or by `SetWorkerCount`; its threads start at the first call that needs
// them. A call allocates nothing once they run. Where no thread can be started (a browser build
// without threads, a system out of them) the count is 1.
//
// A body may touch only what belongs to its own indices: it must not call game code, log, use the
// random generator, move transforms, or query the physics or navigation worlds. Results must not
// depend on which thread ran an index; then a run with any worker count is the same run.
#include <cstddef>
#include <type_traits>

namespace engine {

class Jobs {
public:
    /// The default never takes more threads than a phone has fast cores.
    static constexpr int kMaxDefaultWorkers = 4;
    static constexpr int kMaxWorkers = 64;

    /// Threads that take part in a ParallelFor, the caller included (at least 1).
    static int WorkerCount();
    /// `count` threads from now on, clamped to [1, kMaxWorkers]; 0 goes back to the default
    /// (POSSE_WORKERS, else the hardware). Not from inside a body.
    static void SetWorkerCount(int count);

    /// Calls `body(begin, end)` for consecutive chunks covering [0, count), each at least `grain`
    /// long (except the last), and waits for all of them. An exception thrown by a body is thrown
    /// again here, on the calling thread, once every chunk has finished.
    template <class F> static void ParallelFor(size_t count, size_t grain, F&& body) {
        using Fn = std::remove_reference_t<F>;
        auto call = [](void* ctx, size_t begin, size_t end) { (*static_cast<Fn*>(ctx))(begin, end); };
        Run(count, grain, call, const_cast<void*>(static_cast<const void*>(&body)));
    }

private:
    using Body = void (*)(void* ctx, size_t begin, size_t end);
    static void Run(size_t count, size_t grain, Body body, void* ctx);
};

} // namespace engine
