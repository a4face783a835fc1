#pragma once
// Internal: one SQLite file of a device store. Opening applies WAL journalling, checks the file's
// integrity and creates the schema; a file that cannot be opened or fails the check is renamed
// aside ("<name>.corrupt-N", with its -wal and -shm) and a fresh one is started. If even that
// fails the store lives in memory for this run, so the game keeps working.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine::internal {

enum class SyncMode { Normal, Full };

class SqliteDatabase {
public:
    /// `what` names the store in log lines ("device store", "analytics outbox").
    static std::unique_ptr<SqliteDatabase> Open(const std::filesystem::path& file, std::string_view schemaSql,
                                                SyncMode sync, std::string_view what);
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
    SqliteDatabase(sqlite3* db, bool inMemory, std::string what) : db_(db), inMemory_(inMemory), what_(std::move(what)) {}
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

} // namespace engine::internal
