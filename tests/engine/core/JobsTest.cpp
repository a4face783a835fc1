// The job pool: every index of a ParallelFor is run exactly once, in chunks of at least the grain,
// by the workers and the caller; one worker, or a call from inside a body, runs inline in order.
#include "engine/core/Jobs.h"
#include "engine/core/ResetRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using engine::Jobs;

struct JobsTest : ::testing::Test {
    // Each test sets its own worker count; the registered resets run afterwards so that no test
    // depends on the one before.
    void TearDown() override { engine::ResetRegistry::ResetAll(); }
};

struct Split {
    // `workers` goes to SetWorkerCount, `count` is the length of the range and `grain` the
    // smallest chunk allowed.
    int workers;
    size_t count, grain;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from JobsTest.
class EveryIndexOnce : public JobsTest, public ::testing::WithParamInterface<Split> {};

TEST_P(EveryIndexOnce, InChunksOfAtLeastTheGrain) {
    const Split s = GetParam();
    Jobs::SetWorkerCount(s.workers);
    // Sized once, since atomics cannot be moved when a vector grows. An index run twice, even by
    // two threads, shows up as 2.
    std::vector<std::atomic<int>> runs(s.count);
    std::mutex m;
    std::vector<std::pair<size_t, size_t>> chunks;
    Jobs::ParallelFor(s.count, s.grain, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) runs[i].fetch_add(1);
        // Bodies run on several threads at once, and the plain vector needs the lock.
        std::lock_guard lock(m);
        chunks.emplace_back(begin, end);
    });
    for (size_t i = 0; i < s.count; ++i) EXPECT_EQ(runs[i].load(), 1) << "index " << i;
    // Chunks are recorded in the order they finish; sorting puts them in range order.
    std::sort(chunks.begin(), chunks.end());
    for (size_t k = 0; k < chunks.size(); ++k) {
        // An empty chunk is not allowed, so with a count of 0 the body must not be called at all.
        EXPECT_LT(chunks[k].first, chunks[k].second);
        // Only the chunk that reaches the end may be smaller than the grain: 1000 in pieces of 16
        // leaves 8 over, and a range of 3 with grain 16 is one short chunk.
        if (chunks[k].second != s.count) {
            EXPECT_GE(chunks[k].second - chunks[k].first, s.grain);
        }
    }
    // Run after run, the same pool serves again.
    std::atomic<size_t> total{0};
    Jobs::ParallelFor(s.count, s.grain, [&](size_t begin, size_t end) { total += end - begin; });
    EXPECT_EQ(total.load(), s.count);
}

INSTANTIATE_TEST_SUITE_P(Jobs, EveryIndexOnce,
                         ::testing::Values(Split{1, 0, 1}, Split{1, 100, 8}, Split{4, 0, 1}, Split{4, 1, 1},
                                           Split{4, 3, 16}, Split{2, 1000, 1}, Split{4, 1000, 16}, Split{4, 1001, 7},
                                           Split{8, 20000, 1}));

TEST_F(JobsTest, OneWorkerRunsTheWholeRangeInlineInOneCall) {
    Jobs::SetWorkerCount(1);
    // Written without a lock because with one worker the body has to run on this very thread,
    // which the last check confirms.
    std::vector<std::pair<size_t, size_t>> calls;
    std::thread::id ran;
    Jobs::ParallelFor(500, 1, [&](size_t begin, size_t end) {
        calls.emplace_back(begin, end);
        ran = std::this_thread::get_id();
    });
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::make_pair(size_t{0}, size_t{500}));
    EXPECT_EQ(ran, std::this_thread::get_id());
}

TEST_F(JobsTest, SeveralWorkersShareTheRange) {
    Jobs::SetWorkerCount(4);
    // Each chunk waits (up to a generous limit) for a second thread to join in, so the caller
    // cannot finish the range alone before the workers wake.
    std::mutex m;
    std::set<std::thread::id> threads;
    // One deadline shared by all 64 chunks, so if no second thread ever joins, the test fails
    // after about 20 s and not after 20 s per chunk.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    Jobs::ParallelFor(64, 1, [&](size_t, size_t) {
        {
            // The lock is held only for the insert. Keeping it while waiting would shut out the
            // thread being waited for.
            std::lock_guard lock(m);
            threads.insert(std::this_thread::get_id());
        }
        while (std::chrono::steady_clock::now() < limit) {
            {
                std::lock_guard lock(m);
                // Once two threads have been seen, the chunks still to come return at once.
                if (threads.size() >= 2) return;
            }
            std::this_thread::yield();
        }
    });
    EXPECT_GE(threads.size(), 2u);
}

TEST_F(JobsTest, ACallFromInsideABodyRunsInline) {
    Jobs::SetWorkerCount(4);
    // One counter for each pair of outer and inner index: i = 2, j = 5 is slot 85.
    std::vector<std::atomic<int>> runs(40 * 40);
    Jobs::ParallelFor(40, 1, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            const std::thread::id outer = std::this_thread::get_id();
            Jobs::ParallelFor(40, 1, [&](size_t b, size_t e) {
                // The inner body must stay on the thread that made the inner call and not go to
                // another worker.
                EXPECT_EQ(std::this_thread::get_id(), outer);
                for (size_t j = b; j < e; ++j) runs[i * 40 + j].fetch_add(1);
            });
        }
    });
    for (auto& r : runs) EXPECT_EQ(r.load(), 1);
}

TEST_F(JobsTest, AnExceptionReachesTheCallerAfterEveryChunkRan) {
    Jobs::SetWorkerCount(4);
    std::atomic<size_t> ran{0};
    EXPECT_THROW(Jobs::ParallelFor(1000, 10,
                                   [&](size_t begin, size_t end) {
                                       // Counted before the throw, so the failing chunk's items
                                       // are part of the expected 1000.
                                       ran += end - begin;
                                       // Exactly one chunk starts at 0, so exactly one throws.
                                       if (begin == 0) throw std::runtime_error("first chunk");
                                   }),
                 std::runtime_error);
    // The other chunks are not cancelled, and all have finished by the time the exception reaches
    // the caller; none is left using the captured locals.
    EXPECT_EQ(ran.load(), 1000u);
    // The pool goes on working.
    std::atomic<size_t> again{0};
    Jobs::ParallelFor(1000, 10, [&](size_t begin, size_t end) { again += end - begin; });
    EXPECT_EQ(again.load(), 1000u);
}

TEST_F(JobsTest, TheCountComesFromTheSettingTheEnvironmentOrTheHardware) {
    Jobs::SetWorkerCount(3);
    EXPECT_EQ(Jobs::WorkerCount(), 3);
    // Counts out of range are clamped: below 1 to 1, above the limit to kMaxWorkers. Zero is
    // different and asks for the automatic choice tested below.
    Jobs::SetWorkerCount(-2);
    EXPECT_EQ(Jobs::WorkerCount(), 1);
    Jobs::SetWorkerCount(1000);
    EXPECT_EQ(Jobs::WorkerCount(), Jobs::kMaxWorkers);

    const char* before = std::getenv("POSSE_WORKERS");
    // Copied because setenv may invalidate the pointer from getenv. After this `before` only tells
    // whether the variable was set.
    const std::string saved = before ? before : "";
    setenv("POSSE_WORKERS", "6", 1);
    Jobs::SetWorkerCount(0);
    EXPECT_EQ(Jobs::WorkerCount(), 6);
    setenv("POSSE_WORKERS", "many", 1); // not a number: the hardware decides
    Jobs::SetWorkerCount(0);
    // hardware_concurrency() may return 0 when the number is unknown; the clamp makes that 1.
    const int hardware = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, Jobs::kMaxDefaultWorkers);
    EXPECT_EQ(Jobs::WorkerCount(), hardware);
    unsetenv("POSSE_WORKERS");
    Jobs::SetWorkerCount(0);
    EXPECT_EQ(Jobs::WorkerCount(), hardware);
    if (before) setenv("POSSE_WORKERS", saved.c_str(), 1);
    // Chooses again from the restored environment.
    Jobs::SetWorkerCount(0);
}

} // namespace
