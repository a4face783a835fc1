/*
 * Queues events in an SQLite table, with the autoincrement key giving their order. Add appends and
 * trims to the bound in one transaction, Oldest reads a batch without deleting it, and Remove
 * takes the seq values of that batch once they are done with. One mutex covers the connection and
 * the cached row count, which changes only after a successful COMMIT so that it keeps matching the
 * table.
 */
#include "engine/services/internal/AnalyticsOutbox.h"

#include "engine/core/Log.h"
#include "engine/services/internal/SqliteDatabase.h"

#include <algorithm>

namespace engine::services::internal {
namespace {
constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS events (seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE, "
    "body TEXT NOT NULL);";
constexpr RequiredColumn kColumns[] = {
    {"events", "seq", "INTEGER", true}, {"events", "id", "TEXT"}, {"events", "body", "TEXT"}};
} // namespace

// NORMAL synchronisation in WAL mode: a commit survives the app being killed; only a power cut can
// lose the last few events. Full syncing would cost a disk flush on the main thread per event.
AnalyticsOutbox::AnalyticsOutbox(const std::filesystem::path& file, int maxEvents)
    : db_(SqliteDatabase::Open(file, {kCreate, kColumns}, SyncMode::Normal, "analytics outbox")),
      maxEvents_(std::max(1, maxEvents)) {
    // The table is counted once here; later calls only adjust count_.
    SqliteStatement count(*db_, "SELECT COUNT(*) FROM events");
    if (count.Ok() && count.Step() == SQLITE_ROW) count_ = count.ColumnInt(0);
}

AnalyticsOutbox::~AnalyticsOutbox() = default;

void AnalyticsOutbox::Add(const std::string& id, const std::string& json) {
    std::lock_guard lock(mutex_);
    if (!db_->Exec("BEGIN IMMEDIATE")) return;
    SqliteStatement insert(*db_, "INSERT INTO events (id, body) VALUES (?1, ?2)");
    insert.Bind(1, id);
    insert.Bind(2, json);
    // Run resets the statement, so none is still active at COMMIT. A duplicate id breaks the
    // UNIQUE rule and ends in the ROLLBACK below.
    bool ok = insert.Ok() && insert.Run();
    // With a bound of 100 and 100 rows, excess is 1: one row goes and count_ stays 100. A file
    // holding 105 rows gives 6, and count_ becomes 105 + 1 - 6 = 100. As the bound is at least 1,
    // the new row, which has the highest seq, is not dropped.
    const std::int64_t excess = count_ + 1 - maxEvents_;
    if (ok && excess > 0) {
        SqliteStatement drop(*db_, "DELETE FROM events WHERE seq IN (SELECT seq FROM events ORDER BY seq LIMIT ?1)");
        drop.Bind(1, excess);
        ok = drop.Ok() && drop.Run();
    }
    if (ok && db_->Exec("COMMIT")) {
        count_ += 1 - std::max<std::int64_t>(excess, 0);
        if (excess > 0)
            Log::Warning("Analytics outbox is full ({} events): dropped the {} oldest undelivered", maxEvents_, excess);
        return;
    }
    db_->Exec("ROLLBACK");
    Log::Error("Analytics outbox: could not store an event");
}

std::vector<OutboxEvent> AnalyticsOutbox::Oldest(int count) const {
    std::lock_guard lock(mutex_);
    std::vector<OutboxEvent> events;
    SqliteStatement select(*db_, "SELECT seq, id, body FROM events ORDER BY seq LIMIT ?1");
    if (!select.Ok()) return events;
    select.Bind(1, std::int64_t(count));
    while (select.Step() == SQLITE_ROW)
        events.push_back({select.ColumnInt(0), select.ColumnText(1), select.ColumnText(2)});
    return events;
}

void AnalyticsOutbox::Remove(const std::vector<std::int64_t>& seqs) {
    std::lock_guard lock(mutex_);
    if (!db_->Exec("BEGIN IMMEDIATE")) return;
    SqliteStatement remove(*db_, "DELETE FROM events WHERE seq = ?1");
    bool ok = remove.Ok();
    std::int64_t removed = 0;
    for (std::int64_t seq : seqs) {
        if (!ok) break;
        // Bound anew on each pass, because Run clears the bindings.
        remove.Bind(1, seq);
        ok = remove.Run();
        removed += sqlite3_changes(db_->Handle()); // 0 for events dropped meanwhile
    }
    if (ok && db_->Exec("COMMIT"))
        count_ -= removed;
    else
        db_->Exec("ROLLBACK");
}

int AnalyticsOutbox::Count() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(count_);
}

} // namespace engine::services::internal
