#pragma once
// Internal: the analytics SDK's durable queue of undelivered events, one SQLite file. Each event is
// kept as the JSON text it is sent as. Safe to use from the main thread and the upload worker.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine::services::internal {

class SqliteDatabase;

struct OutboxEvent {
    std::int64_t seq; ///< storage order
    std::string id;
    std::string json;
};

class AnalyticsOutbox {
public:
    AnalyticsOutbox(const std::filesystem::path& file, int maxEvents);
    ~AnalyticsOutbox();

    /// Stores one event (committed when this returns); past the bound drops the oldest, with a warning.
    void Add(const std::string& id, const std::string& json);
    /// Up to `count` of the oldest events.
    std::vector<OutboxEvent> Oldest(int count) const;
    /// Deletes delivered events; sequence numbers no longer stored are ignored.
    void Remove(const std::vector<std::int64_t>& seqs);
    int Count() const;

private:
    mutable std::mutex mutex_;
    std::unique_ptr<SqliteDatabase> db_;
    int maxEvents_;
    std::int64_t count_ = 0; ///< rows stored, kept here because COUNT(*) reads the whole table
};

} // namespace engine::services::internal
