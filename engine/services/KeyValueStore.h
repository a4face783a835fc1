#pragma once
// The device key-value store: integers, floats and strings under text keys, kept in SQLite.
//
// A Set is visible to Gets at once (an in-memory copy); it reaches the disk on Flush, when the store
// is destroyed, and on its own schedule: the host calls Update(realSecondsElapsed) every frame and
// the store flushes pending changes every `autoFlushSeconds` of running. Each flush is one
// transaction, so a crash leaves either the previous or the new state, never a mix; values set
// after the last flush are lost by a crash. A file that cannot be opened, is damaged or lacks the
// store's table or columns is moved aside with a warning and a fresh store begins. A file that
// another program holds locked is waited for a few seconds; if it stays locked the run keeps its
// values in memory (an error) and the file is left untouched.
//
// Device() is the process-wide store at DataDirectory::Get()/"device_store.db", opened on first use.
// A run that must leave the saved file as it was (one that jumps straight to a level) calls
// KeepDeviceInMemory first: the device store is then a copy of the file in memory, read as saved,
// written in memory only. Main thread only.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class KeyValueStore {
public:
    static constexpr double kDefaultAutoFlushSeconds = 5.0;
    static constexpr const char* kDeviceFileName = "device_store.db";

    /// Where a store's changes go: the file, or an in-memory copy of it (the file is only read).
    enum class Backing { File, MemoryCopy };

    explicit KeyValueStore(std::filesystem::path file, Backing backing = Backing::File);
    ~KeyValueStore(); ///< flushes
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// The process-wide store, (re)opened lazily under the current data directory.
    static KeyValueStore& Device();
    /// From now on (until the reset registry runs) Device() is an in-memory copy of the saved file.
    static void KeepDeviceInMemory();

    /// Gets return `fallback` when the key is absent or holds another type.
    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    /// Writes pending changes in one transaction. False (logged) if the disk refused them; they stay
    /// pending and the next flush tries again.
    bool Flush();
    /// Frame tick: flushes pending changes once `autoFlushSeconds` of running have passed since the
    /// last flush.
    void Update(double realSecondsElapsed);
    void SetAutoFlushSeconds(double seconds); ///< seconds between scheduled flushes, > 0
    bool HasPendingChanges() const;
    const std::filesystem::path& File() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
