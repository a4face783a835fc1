#pragma once
// Internal: one SQLite file of a device store. Opening applies WAL journalling, checks the file's
// integrity, creates the schema and checks that the tables hold the columns the store needs (extra
// tables and columns are a newer schema and fine). A file that cannot be opened, fails a check or
// has the wrong shape is renamed aside ("<name>.corrupt-N", with its -wal and -shm) and a fresh one
// is started. A file that another program holds locked is not damaged: opening waits for it a
// bounded time and, if it stays locked, leaves it untouched. In that case, or if even a fresh file
// fails, the store lives in memory for this run, so the game keeps working.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace engine::services::internal {

enum class SyncMode { Normal, Full };

/// A column a store reads or writes. `type` is the declared type ("" for none), compared without case.
struct RequiredColumn {
    const char* table;
    const char* column;
    const char* type;
    bool primaryKey = false;
};

/// What a store needs of its file: the statements that create its tables and the columns it uses.
struct SqliteSchema {
    std::string_view createSql;
    std::span<const RequiredColumn> columns;
};

class SqliteDatabase {
public:
    /// `what` names the store in log lines ("device store", "analytics outbox").
    static std::unique_ptr<SqliteDatabase> Open(const std::filesystem::path& file, const SqliteSchema& schema,
                                                SyncMode sync, std::string_view what);
    /// An in-memory database holding a copy of `file`, which is only read (never written, moved or
    /// given -wal and -shm files). Empty, with a warning, when the file is unreadable or of the wrong
    /// shape; empty without one when there is no file. Writes stay in memory.
    static std::unique_ptr<SqliteDatabase> OpenCopy(const std::filesystem::path& file, const SqliteSchema& schema,
                                                    std::string_view what);
    /// How long opening waits for a file that another program holds locked.
    static constexpr double kLockedWaitSeconds = 3.0;
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    sqlite3* Handle() const { return db_; }
    bool InMemory() const { return inMemory_; }
    const std::string& What() const { return what_; }
    /// Runs statements without results; logs and returns false on failure.
    bool Exec(std::string_view sql);
    /// Renames `file` (and its -wal/-shm) to the first free "<file>.corrupt-N"; returns the new name,
    /// or an empty path if it could not be moved.
    static std::filesystem::path MoveAside(const std::filesystem::path& file);

private:
    SqliteDatabase(sqlite3* db, bool inMemory, std::string what)
        : db_(db), inMemory_(inMemory), what_(std::move(what)) {}
    sqlite3* db_;
    bool inMemory_;
    std::string what_;
};

/// A prepared statement that finalises itself. Bind indices count from 1, as in SQLite.
class SqliteStatement {
public:
    SqliteStatement(const SqliteDatabase& db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool Ok() const { return stmt_ != nullptr; }
    void Bind(int index, std::int64_t value);
    void Bind(int index, double value);
    void Bind(int index, std::string_view text);
    /// SQLITE_ROW, SQLITE_DONE or an error code (logged).
    int Step();
    /// Runs a statement without results to the end; false (logged) on failure. Resets afterwards.
    bool Run();
    void Reset();
    std::int64_t ColumnInt(int column) const;
    double ColumnDouble(int column) const;
    std::string ColumnText(int column) const;
    int ColumnType(int column) const;

private:
    const SqliteDatabase& db_;
    sqlite3_stmt* stmt_ = nullptr;
};

} // namespace engine::services::internal
