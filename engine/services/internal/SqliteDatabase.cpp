#include "engine/services/internal/SqliteDatabase.h"

#include "engine/core/Log.h"

#include <system_error>

namespace engine::internal {
namespace {
namespace fs = std::filesystem;

// Returns an empty string on success, otherwise why the file is unusable.
std::string Prepare(sqlite3* db, std::string_view schemaSql, SyncMode sync, bool inMemory) {
    auto exec = [db](const std::string& sql) -> std::string {
        char* err = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) == SQLITE_OK) return {};
        std::string why = err ? err : sqlite3_errmsg(db);
        sqlite3_free(err);
        return why.empty() ? "unknown error" : why;
    };
    sqlite3_busy_timeout(db, 2000);
    if (!inMemory) {
        // quick_check reads every page, so a damaged file is found now and not at the first write.
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK)
            return sqlite3_errmsg(db);
        int rc = sqlite3_step(check);
        std::string verdict = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0))
                                               : std::string(sqlite3_errmsg(db));
        sqlite3_finalize(check);
        if (verdict != "ok") return "integrity check: " + verdict;
        if (auto why = exec("PRAGMA journal_mode=WAL"); !why.empty()) return why;
    }
    if (auto why = exec(sync == SyncMode::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL"); !why.empty())
        return why;
    return exec(std::string(schemaSql));
}

sqlite3* TryOpen(const std::string& name, std::string_view schemaSql, SyncMode sync, bool inMemory,
                 std::string& why) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return nullptr;
    }
    why = Prepare(db, schemaSql, sync, inMemory);
    if (!why.empty()) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}
} // namespace

std::filesystem::path SqliteDatabase::MoveAside(const fs::path& file) {
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        fs::path aside = file;
        aside += ".corrupt-" + std::to_string(n);
        if (fs::exists(aside, ec)) continue;
        fs::rename(file, aside, ec);
        if (ec) return {};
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

std::unique_ptr<SqliteDatabase> SqliteDatabase::Open(const fs::path& file, std::string_view schemaSql, SyncMode sync,
                                                     std::string_view what) {
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    std::string why;
    if (sqlite3* db = TryOpen(file.string(), schemaSql, sync, false, why))
        return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(db, false, std::string(what)));

    if (fs::exists(file, ec)) {
        fs::path aside = MoveAside(file);
        if (aside.empty()) {
            Log::Error("The {} at {} cannot be opened ({}) nor moved aside", what, file.string(), why);
        } else {
            Log::Warning("The {} at {} cannot be opened ({}); moved it to {} and started a fresh one", what,
                         file.string(), why, aside.string());
            if (sqlite3* db = TryOpen(file.string(), schemaSql, sync, false, why))
                return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(db, false, std::string(what)));
        }
    }
    Log::Error("The {} at {} cannot be created ({}); keeping it in memory for this run", what, file.string(), why);
    sqlite3* db = TryOpen(":memory:", schemaSql, sync, true, why);
    return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(db, true, std::string(what)));
}

SqliteDatabase::~SqliteDatabase() { sqlite3_close(db_); }

bool SqliteDatabase::Exec(std::string_view sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &err) == SQLITE_OK) return true;
    Log::Error("The {} failed: {}", what_, err ? err : sqlite3_errmsg(db_));
    sqlite3_free(err);
    return false;
}

SqliteStatement::SqliteStatement(const SqliteDatabase& db, std::string_view sql) : db_(db) {
    if (sqlite3_prepare_v2(db.Handle(), sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK) {
        Log::Error("The {} failed to prepare a statement: {}", db.What(), sqlite3_errmsg(db.Handle()));
        stmt_ = nullptr;
    }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

void SqliteStatement::Bind(int index, std::int64_t value) { sqlite3_bind_int64(stmt_, index, value); }
void SqliteStatement::Bind(int index, double value) { sqlite3_bind_double(stmt_, index, value); }
void SqliteStatement::Bind(int index, std::string_view text) {
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

int SqliteStatement::Step() {
    if (!stmt_) return SQLITE_MISUSE;
    int rc = sqlite3_step(stmt_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        Log::Error("The {} failed: {}", db_.What(), sqlite3_errmsg(db_.Handle()));
    return rc;
}

bool SqliteStatement::Run() {
    int rc = Step();
    Reset();
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

void SqliteStatement::Reset() {
    if (!stmt_) return;
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

std::int64_t SqliteStatement::ColumnInt(int column) const { return sqlite3_column_int64(stmt_, column); }
double SqliteStatement::ColumnDouble(int column) const { return sqlite3_column_double(stmt_, column); }
std::string SqliteStatement::ColumnText(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
}
int SqliteStatement::ColumnType(int column) const { return sqlite3_column_type(stmt_, column); }

} // namespace engine::internal
