/*
 * Exercises a typed key-value store backed by an SQLite file, from plain reads and writes to
 * crashes, foreign locks and damaged files. Sets change memory at once and reach the disk on
 * Flush, on a timed Update or on destruction, so tests reopen the same path to see what was really
 * saved. A file that is not a usable store is renamed and replaced, whereas a locked one is waited
 * for and left in place. If no file can be used, the store carries on in memory. The shared device
 * store follows DataDirectory, and the fixture resets both after each test.
 */
#include "../../support/TempDir.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/services/DataDirectory.h"
#include "engine/services/KeyValueStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <thread>

namespace engine {
namespace {
namespace fs = std::filesystem;

class KeyValueStoreTest : public testing::Test {
protected:
    void TearDown() override { ResetRegistry::ResetAll(); } // close the device store before the dir goes
    ::test::TempDir dir;
    // Names the path only and creates nothing, so a test starts without a store file unless it
    // makes one.
    fs::path File() const { return dir / "store.db"; }
};

TEST_F(KeyValueStoreTest, SetsAreVisibleAtOnceAndGetsFallBackWhenAbsent) {
    KeyValueStore store(File());
    EXPECT_EQ(store.GetInt("level", 7), 7);
    EXPECT_EQ(store.GetString("name", "none"), "none");
    // Asking with a fallback does not store the fallback, so the key is still absent.
    EXPECT_FALSE(store.HasKey("level"));

    store.SetInt("level", 3);
    store.SetFloat("volume", 0.25f);
    store.SetString("name", "posse");
    EXPECT_TRUE(store.HasKey("level"));
    EXPECT_EQ(store.GetInt("level"), 3);
    EXPECT_FLOAT_EQ(store.GetFloat("volume"), 0.25f);
    EXPECT_EQ(store.GetString("name"), "posse");
    EXPECT_TRUE(store.HasPendingChanges());
}

// Values are not converted between types: the string "12" is not parsed as a number, and the
// integer 12 is not widened to a float. A wrong type reads just like a missing key.
TEST_F(KeyValueStoreTest, GetOfAnotherTypeGivesTheFallback) {
    KeyValueStore store(File());
    store.SetString("s", "12");
    store.SetInt("i", 12);
    store.SetFloat("f", 1.5f);
    EXPECT_EQ(store.GetInt("s", -1), -1);
    EXPECT_FLOAT_EQ(store.GetFloat("s", -1.0f), -1.0f);
    EXPECT_EQ(store.GetString("i", "x"), "x");
    EXPECT_FLOAT_EQ(store.GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(store.GetInt("f", -1), -1);
    // Setting another type replaces the entry.
    store.SetInt("s", 5);
    // A key has one entry whatever its type, so storing the integer removes the string, which now
    // gives its fallback.
    EXPECT_EQ(store.GetInt("s"), 5);
    EXPECT_EQ(store.GetString("s", "gone"), "gone");
}

TEST_F(KeyValueStoreTest, FlushedValuesOfEveryTypeSurviveReopening) {
    {
        KeyValueStore store(File());
        // The smallest int is written as a subtraction because 2147483648 does not fit in an int
        // literal.
        store.SetInt("negative", -2147483647 - 1);
        store.SetFloat("third", 1.0f / 3.0f);
        // The explicit length carries the string past the zero byte. Built from the literal alone,
        // it would end after "with ".
        store.SetString("text", std::string("with \0 nul and \xc3\xa9", 16));
        store.SetString("empty", "");
        store.SetInt("deleted", 1);
        // This first flush puts the key on disk. The deletion that follows then has to remove a
        // saved entry, not just drop a pending one.
        ASSERT_TRUE(store.Flush());
        store.DeleteKey("deleted");
        ASSERT_TRUE(store.Flush());
        EXPECT_FALSE(store.HasPendingChanges());
    }
    KeyValueStore store(File());
    EXPECT_EQ(store.GetInt("negative"), -2147483647 - 1);
    // One third is not exact in binary, and the comparison is exact, so the file must keep the
    // float's full precision.
    EXPECT_EQ(store.GetFloat("third"), 1.0f / 3.0f);
    EXPECT_EQ(store.GetString("text"), std::string("with \0 nul and \xc3\xa9", 16));
    EXPECT_TRUE(store.HasKey("empty"));
    EXPECT_EQ(store.GetString("empty", "x"), "");
    EXPECT_FALSE(store.HasKey("deleted"));
}

TEST_F(KeyValueStoreTest, DestructionFlushesAndDeleteAllClearsTheFile) {
    {
        KeyValueStore store(File());
        store.SetInt("a", 1);
        store.SetInt("b", 2);
    }
    {
        KeyValueStore store(File());
        EXPECT_EQ(store.GetInt("a"), 1);
        // The later set must survive the clearing although both are saved together when the store
        // is destroyed: a and b go, c stays.
        store.DeleteAll();
        store.SetInt("c", 3);
    }
    KeyValueStore store(File());
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_EQ(store.GetInt("c"), 3);
}

// The child dies by SIGKILL, so nothing runs after the raise: no destructor, no atexit flush.
TEST_F(KeyValueStoreTest, FlushedValuesSurviveAKilledProcessAndUnflushedOnesAreNotClaimed) {
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The store is opened after the fork, so no SQLite connection is carried from one process
        // into the other, which SQLite does not allow.
        auto* store = new KeyValueStore(File());
        store->SetInt("level", 4);
        store->SetString("PlayerData", "{\"level\":4}");
        store->Flush();
        store->SetInt("level", 5); // never flushed
        store->SetInt("unflushed", 1);
        raise(SIGKILL);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Makes sure the child really died by the signal. A child that ended normally would not have
    // tested a crash.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    // Started before the store opens, so a warning or error caused by what the killed process left
    // behind would be counted.
    LogCapture log;
    KeyValueStore store(File());
    // 4 was flushed. The 5 set just before the kill existed only in the child's memory.
    EXPECT_EQ(store.GetInt("level"), 4);
    EXPECT_EQ(store.GetString("PlayerData"), "{\"level\":4}");
    EXPECT_FALSE(store.HasKey("unflushed"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(KeyValueStoreTest, UpdateFlushesOnItsOwnScheduleWhileRunning) {
    KeyValueStore store(File());
    store.SetAutoFlushSeconds(2.0);
    store.SetInt("a", 1);
    // Time adds up over calls: 1.5 s is short of the 2 s interval, and the next 0.6 s brings it to
    // 2.1 s and triggers the flush.
    store.Update(1.5);
    EXPECT_TRUE(store.HasPendingChanges());
    EXPECT_FALSE(KeyValueStore(File()).HasKey("a")); // a second connection sees only the disk
    store.Update(0.6);
    EXPECT_FALSE(store.HasPendingChanges());
    EXPECT_EQ(KeyValueStore(File()).GetInt("a"), 1);
}

TEST_F(KeyValueStoreTest, ACorruptFileIsMovedAsideAndAFreshStoreStarts) {
    {
        std::ofstream garbage(File(), std::ios::binary);
        // The phrase is 20 bytes long, so this writes 10240 bytes that lack the SQLite file
        // header. The check below reads back the first 20 to show the old content was kept.
        for (int i = 0; i < 512; ++i) garbage << "this is no database ";
    }
    LogCapture log;
    {
        KeyValueStore store(File());
        EXPECT_FALSE(store.HasKey("a"));
        store.SetInt("a", 1);
    }
    EXPECT_EQ(log.Count(LogLevel::Warning, "moved it to"), 1);
    fs::path aside = File();
    // += appends to the file name, giving store.db.corrupt-1. The / operator would name an entry
    // inside a directory instead.
    aside += ".corrupt-1";
    ASSERT_TRUE(fs::exists(aside));
    std::ifstream kept(aside);
    std::string start(20, '\0');
    kept.read(start.data(), 20);
    EXPECT_EQ(start, "this is no database ");
    EXPECT_EQ(KeyValueStore(File()).GetInt("a"), 1);
}

namespace {
// Another program's connection that holds the whole file locked until it is released.
struct ForeignLock {
    sqlite3* db = nullptr;
    explicit ForeignLock(const fs::path& file) {
        sqlite3_open(file.string().c_str(), &db);
        // BEGIN EXCLUSIVE takes the lock at once instead of at the first write, and the exclusive
        // locking mode keeps it until the connection closes.
        sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT * FROM sqlite_master;", nullptr,
                     nullptr, nullptr);
    }
    // Closing rolls back the open transaction and frees the lock. The pointer is cleared because
    // the destructor calls this again, and sqlite3_close does nothing on null.
    void Release() {
        sqlite3_close(db);
        db = nullptr;
    }
    ~ForeignLock() { Release(); }
};

fs::path Aside(const fs::path& file) {
    fs::path aside = file;
    aside += ".corrupt-1";
    return aside;
}
} // namespace

TEST_F(KeyValueStoreTest, ALockedStoreIsWaitedForAndNeverMovedAside) {
    {
        KeyValueStore store(File());
        store.SetInt("level", 12);
    }
    { // released while the store waits: it opens the file and finds the progress
        ForeignLock lock(File());
        // The lock is released from another thread because the store's constructor blocks this one
        // while it waits.
        std::thread release([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            lock.Release();
        });
        LogCapture log;
        KeyValueStore store(File());
        // Must come before the lock leaves scope. The thread uses it by reference, and its
        // destructor would otherwise be able to close the same connection at the same time.
        release.join();
        EXPECT_EQ(store.GetInt("level"), 12);
        EXPECT_EQ(log.Count(LogLevel::Warning), 0);
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
    }
    { // held for good: the run goes on in memory and the file is left as it is
        ForeignLock lock(File());
        LogCapture log;
        // Declared after the lock, so it is destroyed first, while the file is still held. Its
        // level 0 therefore cannot reach the file, and the last check finds 12.
        KeyValueStore store(File());
        EXPECT_FALSE(store.HasKey("level"));
        store.SetInt("level", 0);
        // A store running in memory also reports success, so true does not prove that anything was
        // written to disk.
        EXPECT_TRUE(store.Flush());
        EXPECT_EQ(log.Count(LogLevel::Error, "locked"), 1);
        EXPECT_EQ(log.Count(LogLevel::Warning, "moved it to"), 0);
    }
    EXPECT_FALSE(fs::exists(Aside(File())));
    EXPECT_EQ(KeyValueStore(File()).GetInt("level"), 12);
}

TEST_F(KeyValueStoreTest, AFileOfTheWrongShapeIsSetAsideOnceAndAFreshStoreSaves) {
    // The first four shapes lack something the store needs: the table, a column, the key's type or
    // its primary key. The last has all of that plus extras, so it must be used in place, which
    // keeps data from a newer schema.
    struct Case {
        const char* what;
        const char* sql;
        bool setAside;
    } cases[] = {
        {"no entries table", "CREATE TABLE other (x);", true},
        {"a missing column", "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value);", true},
        {"a differently typed column", "CREATE TABLE entries (key BLOB PRIMARY KEY NOT NULL, type INTEGER, value);",
         true},
        {"a key that is not the primary key", "CREATE TABLE entries (key TEXT, type INTEGER, value);", true},
        {"a newer schema: extra column and table",
         "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value, stamp INTEGER);"
         "CREATE TABLE history (x);",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both files are removed so that each case starts clean. A leftover .corrupt-1 would make
        // the existence check wrong for the last case, which expects none.
        fs::remove(File());
        fs::remove(Aside(File()));
        sqlite3* raw = nullptr;
        sqlite3_open(File().string().c_str(), &raw);
        ASSERT_EQ(sqlite3_exec(raw, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
        // Closed before the store opens, so the hand-made file is not still in use by this
        // connection.
        sqlite3_close(raw);
        LogCapture log;
        {
            KeyValueStore store(File());
            store.SetInt("level", 5);
            EXPECT_TRUE(store.Flush());
        }
        EXPECT_EQ(log.Count(LogLevel::Warning, "moved it to"), c.setAside ? 1 : 0);
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        EXPECT_EQ(fs::exists(Aside(File())), c.setAside);
        EXPECT_EQ(KeyValueStore(File()).GetInt("level"), 5);
    }
}

TEST_F(KeyValueStoreTest, AStoreThatCannotBeCreatedStillWorksInMemory) {
    // A regular file where the directory should be: nothing can be created under it.
    std::ofstream(dir / "blocker") << "x";
    LogCapture log;
    KeyValueStore store(dir / "blocker" / "store.db");
    store.SetInt("a", 2);
    EXPECT_EQ(store.GetInt("a"), 2);
    EXPECT_TRUE(store.Flush());
    EXPECT_GE(log.Count(LogLevel::Error, "in memory"), 1);
}

TEST_F(KeyValueStoreTest, DeviceStoreLivesInTheDataDirectoryAndFollowsItsChanges) {
    DataDirectory::Set(dir / "first");
    KeyValueStore::Device().SetInt("vibration_enabled", 0);
    EXPECT_EQ(KeyValueStore::Device().File(), dir / "first" / KeyValueStore::kDeviceFileName);

    DataDirectory::Set(dir / "second"); // the first store is flushed and closed on the next use
    // This call is also the next use that closes the first store, so the check after it can find
    // the saved value.
    EXPECT_FALSE(KeyValueStore::Device().HasKey("vibration_enabled"));
    // The fallback 1 differs from the stored 0, so getting 0 proves the value was read from the
    // file.
    EXPECT_EQ(KeyValueStore(dir / "first" / KeyValueStore::kDeviceFileName).GetInt("vibration_enabled", 1), 0);
}

TEST_F(KeyValueStoreTest, ResetClosesTheDeviceStoreAndRestoresTheDefaultDirectory) {
    DataDirectory::Set(dir.Path());
    KeyValueStore::Device().SetInt("a", 1);
    ResetRegistry::ResetAll();
    EXPECT_EQ(DataDirectory::Get(), DataDirectory::Default());
    // Closed by the reset, which flushed it.
    EXPECT_EQ(KeyValueStore(dir / KeyValueStore::kDeviceFileName).GetInt("a"), 1);
}

TEST(DataDirectoryTest, DefaultFollowsXdgThenHome) {
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    // Copied into a string because the pointer from getenv may no longer be valid once setenv
    // changes the variable.
    std::string keep = savedXdg ? savedXdg : "";
    setenv("XDG_DATA_HOME", "/tmp/xdg-data", 1);
    EXPECT_EQ(DataDirectory::Default(), fs::path("/tmp/xdg-data/posse"));
    setenv("XDG_DATA_HOME", "", 1);
    if (const char* home = std::getenv("HOME")) {
        EXPECT_EQ(DataDirectory::Default(), fs::path(home) / ".local/share/posse");
    }
    // An unset variable and an empty one are different states, so the old one is restored exactly,
    // by unsetting it if it was not there.
    if (savedXdg)
        setenv("XDG_DATA_HOME", keep.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

} // namespace
} // namespace engine
