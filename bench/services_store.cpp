// Main-thread costs of the device services: a store Set/Get (memory only), a flush of pending
// changes (one transaction), and reporting an analytics event (one committed insert).
#include "engine/core/Log.h"
#include "engine/services/Analytics.h"
#include "engine/services/KeyValueStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
namespace fs = std::filesystem;

// Each benchmark declares one before the store or analytics object that keeps its database file
// inside. Locals are destroyed in reverse order, so that object goes first and the directory is
// removed after it.
struct ScratchDir {
    fs::path path;
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "posse-bench-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer; the
        // string's own storage serves, and the finished name is copied into the path.
        path = mkdtemp(pattern.data());
    }
    ~ScratchDir() {
        std::error_code ec;
        // The error_code overload reports a failure instead of throwing, which a destructor must
        // not do.
        fs::remove_all(path, ec);
    }
};

void StoreSetAndGet(benchmark::State& state) {
    ScratchDir dir;
    engine::KeyValueStore store(dir.path / "store.db");
    int i = 0;
    for (auto _ : state) {
        store.SetInt("level", ++i);
        benchmark::DoNotOptimize(store.GetInt("level"));
    }
}
BENCHMARK(StoreSetAndGet);

void StoreFlush(benchmark::State& state) {
    ScratchDir dir;
    engine::KeyValueStore store(dir.path / "store.db");
    const int keys = static_cast<int>(state.range(0));
    int round = 0;
    for (auto _ : state) {
        ++round;
        // The round number gives each key a new value before every flush. The sets and the
        // building of the key strings are timed along with the flush.
        for (int k = 0; k < keys; ++k) store.SetInt("key" + std::to_string(k), round);
        benchmark::DoNotOptimize(store.Flush());
    }
    state.SetItemsProcessed(state.iterations() * keys);
}
BENCHMARK(StoreFlush)->Arg(1)->Arg(2)->Arg(64)->Unit(benchmark::kMicrosecond);

void AnalyticsReport(benchmark::State& state) {
    ScratchDir dir;
    engine::AnalyticsSettings settings;
    settings.outboxFile = dir.path / "outbox.db";
    // About 1.07 billion, so the cap on stored events stays out of reach of a run.
    settings.maxStoredEvents = 1 << 30;
    engine::Analytics sdk(settings); // no endpoint: measures the local write alone
    for (auto _ : state)
        sdk.ReportEvent(
            "level_finish",
            {{"level_number", 3}, {"level_name", "Level_3"}, {"result", "Won"}, {"time", 12}, {"level_random", false}});
}
BENCHMARK(AnalyticsReport)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
