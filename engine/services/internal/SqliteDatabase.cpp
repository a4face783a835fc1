/*
 * Opens SQLite stores so that trouble with a file still leaves the program with a store to work
 * on. Open waits out locks, moves a file it cannot use aside and starts afresh, and falls back to
 * memory; OpenCopy loads a file into memory and leaves the original alone. Both pass the
 * connection through Prepare, which checks the file and creates the tables. A Failure with an
 * empty reason means success, and its locked flag decides between waiting and replacing.
 * SqliteStatement wraps prepared statements on the resulting connection.
 */
#include "engine/services/internal/SqliteDatabase.h"

#include "engine/core/Log.h"

#include <fmt/format.h>

#include <chrono>
#include <system_error>
#include <thread>

namespace engine::services::internal {
namespace {
namespace fs = std::filesystem;

// The busy handler's wait inside one attempt to open; the attempts repeat up to kLockedWaitSeconds.
constexpr int kAttemptBusyMs = 250;
// The busy handler's wait for the statements of a store once it is open.
constexpr int kBusyMs = 2000;

// Why an attempt to open failed, if it did.
struct Failure {
    std::string why;     ///< empty on success
    bool locked = false; ///< another connection holds the file: not damage
};

bool IsLocked(int rc) {
    // Extended result codes keep the primary code in the low byte: 517 (SQLITE_BUSY_SNAPSHOT) &
    // 0xff is 5, SQLITE_BUSY.
    rc &= 0xff;
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

Failure Exec(sqlite3* db, const std::string& sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    if (rc == SQLITE_OK) return {};
    // Copied before sqlite3_free releases the message.
    std::string why = err ? err : sqlite3_errmsg(db);
    sqlite3_free(err);
    // An empty reason would read as success, so a failure always gets some text.
    return {why.empty() ? "unknown error" : why, IsLocked(rc)};
}

// The first required column the file lacks (its table missing, of another declared type, or not the
// primary key it must be), as text; empty when every one is there.
std::string MissingColumn(sqlite3* db, std::span<const RequiredColumn> columns) {
    // One statement serves all columns, rebound on each pass. A missing table yields no row, just
    // as a missing column does.
    sqlite3_stmt* info = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT type, pk FROM pragma_table_info(?1) WHERE name = ?2", -1, &info, nullptr) !=
        SQLITE_OK)
        return sqlite3_errmsg(db);
    std::string missing;
    for (const RequiredColumn& c : columns) {
        sqlite3_bind_text(info, 1, c.table, -1, SQLITE_STATIC);
        sqlite3_bind_text(info, 2, c.column, -1, SQLITE_STATIC);
        bool found = sqlite3_step(info) == SQLITE_ROW;
        // Type and key are read before the reset, which invalidates the row. pk is the column's
        // 1-based place in the primary key and 0 outside it.
        bool typed = found && sqlite3_stricmp(reinterpret_cast<const char*>(sqlite3_column_text(info, 0)), c.type) == 0;
        bool keyed = found && (!c.primaryKey || sqlite3_column_int(info, 1) > 0);
        sqlite3_reset(info);
        if (!found || !typed || !keyed) {
            missing = fmt::format("table '{}' has no column '{}'{}{}", c.table, c.column,
                                  *c.type ? fmt::format(" of type {}", c.type) : "", c.primaryKey ? " as its key" : "");
            break;
        }
    }
    sqlite3_finalize(info);
    return missing;
}

// Makes an open connection ready for use, or says why it can't be. The caller keeps ownership and
// closes the connection on failure. The short busy timeout holds during the checks, and the longer
// one is set only once everything has passed.
Failure Prepare(sqlite3* db, const SqliteSchema& schema, SyncMode sync, bool inMemory) {
    sqlite3_busy_timeout(db, kAttemptBusyMs);
    if (!inMemory) {
        // quick_check reads every page, so a damaged file is found now and not at the first write.
        sqlite3_stmt* check = nullptr;
        int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
        if (rc != SQLITE_OK) return {sqlite3_errmsg(db), IsLocked(rc)};
        rc = sqlite3_step(check);
        std::string verdict = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0))
                                               : std::string(sqlite3_errmsg(db));
        sqlite3_finalize(check);
        // Tested before the verdict, which here is just the lock's error text: a busy file must
        // not count as a damaged one.
        if (IsLocked(rc)) return {verdict, true};
        if (verdict != "ok") return {"integrity check: " + verdict};
        if (auto failed = Exec(db, "PRAGMA journal_mode=WAL"); !failed.why.empty()) return failed;
    }
    if (auto failed = Exec(db, sync == SyncMode::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
        !failed.why.empty())
        return failed;
    // A file with tables of its own must already hold ours: an empty one is new and gets them.
    sqlite3_stmt* tables = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' LIMIT 1", -1, &tables, nullptr);
    // SQLITE_ROW means the file has at least one table, SQLITE_DONE that it has none; other codes
    // are errors.
    rc = rc == SQLITE_OK ? sqlite3_step(tables) : rc;
    sqlite3_finalize(tables);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return {sqlite3_errmsg(db), IsLocked(rc)};
    if (rc == SQLITE_ROW)
        if (std::string missing = MissingColumn(db, schema.columns); !missing.empty()) return {missing};
    // Runs after the column check. The other way round, CREATE TABLE IF NOT EXISTS would add our
    // tables to a foreign file and let it pass.
    if (auto failed = Exec(db, std::string(schema.createSql)); !failed.why.empty()) return failed;
    sqlite3_busy_timeout(db, kBusyMs);
    return {};
}

// Makes a single attempt. The caller owns the returned connection; on nullptr, `failure` holds the
// reason and nothing stays open, so the file can be renamed.
sqlite3* TryOpen(const std::string& name, const SqliteSchema& schema, SyncMode sync, bool inMemory, Failure& failure) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        failure = {db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), IsLocked(rc)};
        // A failed open usually still hands back a connection that has to be closed; closing
        // nullptr does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    failure = Prepare(db, schema, sync, inMemory);
    if (!failure.why.empty()) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// Attempts to open `file`, again and again while another program holds it locked, up to the wait.
sqlite3* OpenWaiting(const fs::path& file, const SqliteSchema& schema, SyncMode sync, Failure& failure) {
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(SqliteDatabase::kLockedWaitSeconds);
    for (;;) {
        if (sqlite3* db = TryOpen(file.string(), schema, sync, false, failure)) return db;
        // Only a lock is worth waiting for. The deadline is checked after an attempt, so at least
        // one is made.
        if (!failure.locked || std::chrono::steady_clock::now() >= until) return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}
} // namespace

// Renames the file to the first free name: if store.db.corrupt-1 exists, store.db becomes
// store.db.corrupt-2. Returns an empty path when the rename fails or numbers 1 to 999 are taken.
std::filesystem::path SqliteDatabase::MoveAside(const fs::path& file) {
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        fs::path aside = file;
        aside += ".corrupt-" + std::to_string(n);
        if (fs::exists(aside, ec)) continue;
        fs::rename(file, aside, ec);
        if (ec) return {};
        // SQLite finds these companions by the database's name. Left behind, they would be paired
        // with the fresh file, and the moved one would lose changes still in its log.
        for (const char* extra : {"-wal", "-shm"}) {
            fs::path from = file, to = aside;
            from += extra;
            to += extra;
            if (fs::exists(from, ec)) fs::rename(from, to, ec);
        }
        return aside;
    }
    return {};
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::Open(const fs::path& file, const SqliteSchema& schema, SyncMode sync,
                                                     std::string_view what) {
    std::error_code ec;
    // An error here is not examined: without the directory, the open below fails and reports it.
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    Failure failure;
    if (sqlite3* db = OpenWaiting(file, schema, sync, failure))
        return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(db, false, std::string(what)));

    if (failure.locked) {
        // Someone else's lock says nothing about the file's health: it stays as it is.
        Log::Error(
            "The {} at {} is locked by another program ({}); keeping it in memory for this run and "
            "leaving the file as it is",
            what, file.string(), failure.why);
    } else if (fs::exists(file, ec)) {
        fs::path aside = MoveAside(file);
        if (aside.empty()) {
            Log::Error("The {} at {} cannot be opened ({}) nor moved aside", what, file.string(), failure.why);
        } else {
            Log::Warning("The {} at {} cannot be opened ({}); moved it to {} and started a fresh one", what,
                         file.string(), failure.why, aside.string());
            // The old file is out of the way, so this creates a new one, in a single attempt
            // without the wait.
            if (sqlite3* db = TryOpen(file.string(), schema, sync, false, failure))
                return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(db, false, std::string(what)));
        }
    }
    if (!failure.locked)
        Log::Error("The {} at {} cannot be created ({}); keeping it in memory for this run", what, file.string(),
                   failure.why);
    // Last resort: the store works as usual, but its contents are gone when the connection closes.
    sqlite3* db = TryOpen(":memory:", schema, sync, true, failure);
    return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(db, true, std::string(what)));
}

// Returns an in-memory store filled from the file; later writes stay in memory. A file that
// doesn't exist gives an empty store without a warning.
std::unique_ptr<SqliteDatabase> SqliteDatabase::OpenCopy(const fs::path& file, const SqliteSchema& schema,
                                                         std::string_view what) {
    sqlite3* memory = nullptr;
    sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE, nullptr);
    std::error_code ec;
    std::string why;
    if (fs::is_regular_file(file, ec)) {
        // Without a write-ahead log (the file was closed cleanly) the file is opened as immutable, so
        // that reading it leaves no -wal and -shm files behind; with one, a plain read-only open
        // still sees its changes.
        fs::path wal = file;
        wal += "-wal";
        std::string name = file.string();
        int flags = SQLITE_OPEN_READONLY;
        if (!fs::exists(wal, ec)) {
            std::string uri = "file:";
            for (char c : fs::absolute(file, ec).string()) {
                // These characters have a meaning in a URI, so they are escaped: "a#1.db" becomes
                // "a%231.db". Unescaped, the path would end at the '#'.
                if (c == '%' || c == '?' || c == '#')
                    uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
                else
                    uri += c;
            }
            name = uri + "?immutable=1";
            flags |= SQLITE_OPEN_URI;
        }
        sqlite3* source = nullptr;
        int rc = sqlite3_open_v2(name.c_str(), &source, flags, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(source, kBusyMs);
            if (sqlite3_backup* copy = sqlite3_backup_init(memory, "main", source, "main")) {
                // -1 copies all pages in one step.
                sqlite3_backup_step(copy, -1);
                sqlite3_backup_finish(copy);
            }
            // The backup calls leave their error in the destination connection, so this catches a
            // failed init as well as a failed step.
            rc = sqlite3_errcode(memory);
        }
        if (rc != SQLITE_OK) why = sqlite3_errstr(rc);
        sqlite3_close(source);
    }
    Failure failure;
    if (why.empty()) {
        // Runs after the copy so that the column check sees the file's own tables; for an empty
        // database it creates them.
        failure = Prepare(memory, schema, SyncMode::Normal, true);
        why = failure.why;
    }
    if (!why.empty()) {
        Log::Warning(
            "The {} at {} cannot be read ({}); this run starts from an empty copy and leaves the file as it is", what,
            file.string(), why);
        // The memory database may hold a partial or unsuitable copy, so it is dropped for a new
        // one.
        sqlite3_close(memory);
        memory = TryOpen(":memory:", schema, SyncMode::Normal, true, failure);
    }
    return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(memory, true, std::string(what)));
}

// Statements must be destroyed first: sqlite3_close refuses to close a connection that still has
// unfinalized ones.
SqliteDatabase::~SqliteDatabase() { sqlite3_close(db_); }

bool SqliteDatabase::Exec(std::string_view sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &err) == SQLITE_OK) return true;
    Log::Error("The {} failed: {}", what_, err ? err : sqlite3_errmsg(db_));
    sqlite3_free(err);
    return false;
}

// Keeps a reference to `db`, which must outlive the statement. After a failed prepare stmt_ is
// null: Step returns SQLITE_MISUSE and Run false, with no further log.
SqliteStatement::SqliteStatement(const SqliteDatabase& db, std::string_view sql) : db_(db) {
    if (sqlite3_prepare_v2(db.Handle(), sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK) {
        Log::Error("The {} failed to prepare a statement: {}", db.What(), sqlite3_errmsg(db.Handle()));
        stmt_ = nullptr;
    }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

// Parameter indexes start at 1, column indexes at 0.
void SqliteStatement::Bind(int index, std::int64_t value) { sqlite3_bind_int64(stmt_, index, value); }
void SqliteStatement::Bind(int index, double value) { sqlite3_bind_double(stmt_, index, value); }
void SqliteStatement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go away before the
    // statement runs.
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

int SqliteStatement::Step() {
    if (!stmt_) return SQLITE_MISUSE;
    int rc = sqlite3_step(stmt_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        Log::Error("The {} failed: {}", db_.What(), sqlite3_errmsg(db_.Handle()));
    return rc;
}

// Steps once and resets, ready for the next Bind and Run. A returned row counts as success, but
// its values are gone after the reset.
bool SqliteStatement::Run() {
    int rc = Step();
    Reset();
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

void SqliteStatement::Reset() {
    if (!stmt_) return;
    sqlite3_reset(stmt_);
    // sqlite3_reset alone keeps the old bindings; cleared, a parameter not bound again is NULL.
    sqlite3_clear_bindings(stmt_);
}

std::int64_t SqliteStatement::ColumnInt(int column) const { return sqlite3_column_int64(stmt_, column); }
double SqliteStatement::ColumnDouble(int column) const { return sqlite3_column_double(stmt_, column); }
std::string SqliteStatement::ColumnText(int column) const {
    // The text is fetched before its length, since fetching may convert the value and change the
    // byte count. NULL gives an empty string; embedded zero bytes are kept.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
}
// Ask for the type before reading the value: it is undefined once a read has converted the column.
int SqliteStatement::ColumnType(int column) const { return sqlite3_column_type(stmt_, column); }

} // namespace engine::services::internal
