#include "engine/core/Jobs.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace engine {
namespace {
// Chunks per thread in a call: more of them even out indices of uneven cost, each costs one
// atomic fetch.
constexpr size_t kChunksPerThread = 4;

thread_local bool t_inBody = false; // this thread runs a body (workers always do)

// A browser build without thread support runs everything on the main thread.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr int kThreadLimit = 1;
#else
constexpr int kThreadLimit = Jobs::kMaxWorkers;
#endif

int DefaultCount() {
    if constexpr (kThreadLimit == 1) return 1;
    if (const char* env = std::getenv("POSSE_WORKERS")) {
        char* end = nullptr;
        long n = std::strtol(env, &end, 10);
        if (end != env && *end == '\0' && n >= 1) return static_cast<int>(std::min<long>(n, Jobs::kMaxWorkers));
    }
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, Jobs::kMaxDefaultWorkers);
}

class Pool {
public:
    using Body = void (*)(void* ctx, size_t begin, size_t end);
    ~Pool() { Stop(); }

    std::atomic<int> count{0}; // 0: not chosen yet
    std::mutex runLock;        // one call at a time; a second caller runs its range inline

    /// `n` worker threads besides the caller, started or restarted as needed. False when the
    /// system refuses a thread: then there are none, and the count drops to 1.
    bool Start(size_t n) {
        if (threads_.size() == n) return true;
        Stop();
        stopping_ = false;
        try {
            threads_.reserve(n);
            for (size_t i = 0; i < n; ++i) threads_.emplace_back([this] { Loop(); });
        } catch (const std::system_error& e) {
            Stop();
            count.store(1, std::memory_order_relaxed);
            Log::Warning("Job workers: no thread could be started ({}); everything runs on the main thread", e.what());
            return false;
        }
        return true;
    }

    void Stop() {
        {
            std::lock_guard lock(m_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
        threads_.clear();
    }

    /// Runs one call with the threads started (`runLock` held). The caller takes chunks too and
    /// then waits only for chunks a worker has taken: a worker that wakes late finds the call over.
    void Run(size_t count, size_t chunk, Body body, void* ctx) {
        uint32_t call = 0;
        {
            std::lock_guard lock(m_);
            call = ++call_;
            job_ = {body, ctx, count, chunk};
            next_.store(static_cast<uint64_t>(call) << 32, std::memory_order_release);
            done_.store(0, std::memory_order_relaxed);
        }
        wake_.notify_all();
        t_inBody = true;
        Work(call, job_);
        t_inBody = false;
        while (done_.load(std::memory_order_acquire) < count) std::this_thread::yield();
        if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
    }

private:
    struct Job {
        Body body = nullptr;
        void* ctx = nullptr;
        size_t count = 0, chunk = 1;
    };

    void Loop() {
        t_inBody = true;
        uint32_t seen = 0;
        std::unique_lock lock(m_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || call_ != seen; });
            if (stopping_) return;
            seen = call_;
            const Job job = job_;
            lock.unlock();
            Work(seen, job);
            lock.lock();
        }
    }

    /// Takes chunks of call `call` until none is left. `next_` holds the call's number beside the
    /// next index, so a chunk is only ever taken from the call it belongs to.
    void Work(uint32_t call, const Job& job) {
        uint64_t next = next_.load(std::memory_order_acquire);
        for (;;) {
            if (static_cast<uint32_t>(next >> 32) != call) return;
            const size_t begin = static_cast<uint32_t>(next);
            if (begin >= job.count) return;
            const size_t end = std::min(begin + job.chunk, job.count);
            if (!next_.compare_exchange_weak(next, (next & ~kIndexMask) | end, std::memory_order_acq_rel))
                continue; // `next` now holds the fresh value
            try {
                job.body(job.ctx, begin, end);
            } catch (...) {
                std::lock_guard lock(errorLock_);
                if (!error_) error_ = std::current_exception();
            }
            done_.fetch_add(end - begin, std::memory_order_acq_rel);
            next = next_.load(std::memory_order_acquire);
        }
    }

    static constexpr uint64_t kIndexMask = 0xffffffffu;

    std::vector<std::thread> threads_;
    std::mutex m_;
    std::condition_variable wake_;
    bool stopping_ = false;
    uint32_t call_ = 0;             // number of the latest call
    Job job_;                       // the latest call: written under `m_`, copied by each worker under it
    std::atomic<uint64_t> next_{0}; // call number << 32 | next index to take
    std::atomic<size_t> done_{0};   // indices of the latest call finished
    std::mutex errorLock_;
    std::exception_ptr error_;
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

const bool g_reset = ResetRegistry::Add([] { Jobs::SetWorkerCount(0); });
} // namespace

int Jobs::WorkerCount() {
    Pool& p = ThePool();
    int n = p.count.load(std::memory_order_relaxed);
    if (n == 0) {
        n = DefaultCount();
        p.count.store(n, std::memory_order_relaxed);
    }
    return n;
}

void Jobs::SetWorkerCount(int count) {
    ENGINE_ASSERT(!t_inBody, "the worker count cannot change from inside a ParallelFor body");
    Pool& p = ThePool();
    std::lock_guard run(p.runLock);
    const int n = count == 0 ? DefaultCount() : std::clamp(count, 1, kThreadLimit);
    if (n == p.count.load(std::memory_order_relaxed)) return;
    p.count.store(n, std::memory_order_relaxed);
    p.Stop(); // the threads follow at the next call that needs them
}

void Jobs::Run(size_t count, size_t grain, Body body, void* ctx) {
    if (count == 0) return;
    ENGINE_ASSERT(count < (size_t{1} << 31), "ParallelFor takes fewer than 2^31 indices");
    grain = std::max<size_t>(grain, 1);
    const int workers = WorkerCount();
    Pool& p = ThePool();
    if (workers <= 1 || count <= grain || t_inBody || !p.runLock.try_lock()) {
        body(ctx, 0, count);
        return;
    }
    std::lock_guard run(p.runLock, std::adopt_lock);
    if (!p.Start(static_cast<size_t>(workers - 1))) {
        body(ctx, 0, count);
        return;
    }
    const size_t chunks = static_cast<size_t>(workers) * kChunksPerThread;
    p.Run(count, std::max(grain, (count + chunks - 1) / chunks), body, ctx);
}

} // namespace engine
