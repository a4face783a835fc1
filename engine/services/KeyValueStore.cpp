/*
 * Keeps entries in a map in memory and copies changes to an SQLite table. The map is filled once
 * at construction; Gets then read only the map, while Sets and deletes change it and mark the key
 * as dirty. Flush writes the dirty keys in one transaction, and is run by Update on a timer, by
 * the destructor or by the host. The device-wide store sits in a static slot, which reopens it
 * when the data directory changes or the backing switches.
 */
#include "engine/services/KeyValueStore.h"

#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/services/DataDirectory.h"
#include "engine/services/internal/SqliteDatabase.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>

namespace engine {
namespace {
using services::internal::SqliteDatabase;
using services::internal::SqliteStatement;

// Stored type tags; kept in the file, so never renumber.
enum class StoredType : int { Int = 1, Float = 2, String = 3 };

using Value = std::variant<int, float, std::string>;

constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);";
constexpr services::internal::RequiredColumn kColumns[] = {
    {"entries", "key", "TEXT", true}, {"entries", "type", "INTEGER"}, {"entries", "value", ""}};

// Lets the map and the set be searched with a string_view without building a std::string for each
// lookup; std::equal_to<> supplies the matching transparent comparison.
struct TransparentHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
} // namespace

struct KeyValueStore::Impl {
    std::filesystem::path file;
    std::unique_ptr<SqliteDatabase> db;
    std::unordered_map<std::string, Value, TransparentHash, std::equal_to<>> values;
    std::unordered_set<std::string, TransparentHash, std::equal_to<>> dirty; ///< changed or deleted keys
    bool clearAll = false;                                                   ///< DeleteAll pending
    double sinceFlush = 0.0;
    double autoFlushSeconds = kDefaultAutoFlushSeconds;

    // Fills values directly instead of going through Set, so a freshly opened store has nothing
    // pending.
    void Load() {
        SqliteStatement select(*db, "SELECT key, type, value FROM entries");
        if (!select.Ok()) return;
        while (select.Step() == SQLITE_ROW) {
            std::string key = select.ColumnText(0);
            switch (static_cast<StoredType>(select.ColumnInt(1))) {
            case StoredType::Int: values[key] = static_cast<int>(select.ColumnInt(2)); break;
            case StoredType::Float: values[key] = static_cast<float>(select.ColumnDouble(2)); break;
            case StoredType::String: values[key] = select.ColumnText(2); break;
            // The row stays in the file, since its key is not marked dirty; a later Set of that
            // key replaces it.
            default: Log::Warning("Device store: key \"{}\" has an unknown type; ignored", key); break;
            }
        }
    }

    void Set(std::string_view key, Value value) {
        auto it = values.find(key);
        // An equal value is not a change and causes no write. The variant compares the held type
        // before the content, so replacing int 1 with float 1.0 still counts as a change.
        if (it != values.end() && it->second == value) return;
        if (it == values.end())
            values.emplace(std::string(key), std::move(value));
        else
            it->second = std::move(value);
        MarkDirty(key);
    }

    void MarkDirty(std::string_view key) {
        if (dirty.find(key) == dirty.end()) dirty.emplace(key);
    }

    template <class T> const T* Find(std::string_view key) const {
        auto it = values.find(key);
        // Null both for an absent key and for another stored type. Nothing is converted, so
        // GetFloat on a key set with SetInt gives the fallback.
        return it == values.end() ? nullptr : std::get_if<T>(&it->second);
    }
};

KeyValueStore::KeyValueStore(std::filesystem::path file, Backing backing) : impl_(std::make_unique<Impl>()) {
    impl_->file = std::move(file);
    impl_->db = backing == Backing::MemoryCopy
                    ? SqliteDatabase::OpenCopy(impl_->file, {kCreate, kColumns}, "device store")
                    : SqliteDatabase::Open(impl_->file, {kCreate, kColumns}, services::internal::SyncMode::Full,
                                           "device store");
    impl_->Load();
}

KeyValueStore::~KeyValueStore() { Flush(); }

namespace {
struct DeviceSlot {
    std::unique_ptr<KeyValueStore> store;
    unsigned generation = 0;
    KeyValueStore::Backing backing = KeyValueStore::Backing::File;
};

DeviceSlot& Slot() {
    static DeviceSlot slot;
    return slot;
}

// Assigning a fresh slot destroys the open store, which flushes it, and puts the backing back to
// File.
const bool g_reset = ResetRegistry::Add([] { Slot() = DeviceSlot{}; });
} // namespace

KeyValueStore& KeyValueStore::Device() {
    (void)g_reset;
    DeviceSlot& slot = Slot();
    // The returned reference is valid only until the store is reopened, so callers should go
    // through Device() each time rather than keep it.
    if (!slot.store || slot.generation != DataDirectory::Generation()) {
        slot.store.reset(); // flushes into the old directory first
        slot.store = std::make_unique<KeyValueStore>(DataDirectory::Get() / kDeviceFileName, slot.backing);
        slot.generation = DataDirectory::Generation();
    }
    return *slot.store;
}

void KeyValueStore::KeepDeviceInMemory() {
    DeviceSlot& slot = Slot();
    // A second call must not drop the store: that would lose values that exist only in the memory
    // copy.
    if (slot.backing == Backing::MemoryCopy) return;
    slot.backing = Backing::MemoryCopy;
    // Destroying a store that is open on the file flushes it, so changes made before this call
    // still go to the disk and are then read into the copy.
    slot.store.reset(); // reopened as a copy on next use
}

int KeyValueStore::GetInt(std::string_view key, int fallback) const {
    const int* v = impl_->Find<int>(key);
    return v ? *v : fallback;
}

float KeyValueStore::GetFloat(std::string_view key, float fallback) const {
    const float* v = impl_->Find<float>(key);
    return v ? *v : fallback;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view fallback) const {
    const std::string* v = impl_->Find<std::string>(key);
    return v ? *v : std::string(fallback);
}

void KeyValueStore::SetInt(std::string_view key, int value) { impl_->Set(key, value); }
void KeyValueStore::SetFloat(std::string_view key, float value) { impl_->Set(key, value); }
void KeyValueStore::SetString(std::string_view key, std::string_view value) { impl_->Set(key, std::string(value)); }

bool KeyValueStore::HasKey(std::string_view key) const { return impl_->values.find(key) != impl_->values.end(); }

void KeyValueStore::DeleteKey(std::string_view key) {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return;
    impl_->values.erase(it);
    impl_->MarkDirty(key);
}

void KeyValueStore::DeleteAll() {
    impl_->values.clear();
    // The single DELETE that clearAll asks for covers the keys marked so far. Keys set afterwards
    // are marked again and written after that DELETE, in the same transaction.
    impl_->dirty.clear();
    impl_->clearAll = true;
}

bool KeyValueStore::HasPendingChanges() const { return impl_->clearAll || !impl_->dirty.empty(); }

const std::filesystem::path& KeyValueStore::File() const { return impl_->file; }

void KeyValueStore::SetAutoFlushSeconds(double seconds) {
    // Zero, negative values and NaN are ignored, and the old interval stays.
    if (seconds > 0.0) impl_->autoFlushSeconds = seconds;
}

bool KeyValueStore::Flush() {
    Impl& m = *impl_;
    // Reset before the outcome is known: after a failed write the next scheduled try comes a full
    // interval later, not on the next frame.
    m.sinceFlush = 0.0;
    if (!HasPendingChanges()) return true;
    // IMMEDIATE asks for the write lock at once, so a database locked by another connection fails
    // here, before any row is touched.
    if (!m.db->Exec("BEGIN IMMEDIATE")) return false;
    bool ok = true;
    if (m.clearAll) ok = m.db->Exec("DELETE FROM entries");
    {
        SqliteStatement upsert(*m.db,
                               "INSERT INTO entries (key, type, value) VALUES (?1, ?2, ?3) "
                               "ON CONFLICT(key) DO UPDATE SET type = ?2, value = ?3");
        SqliteStatement remove(*m.db, "DELETE FROM entries WHERE key = ?1");
        ok = ok && upsert.Ok() && remove.Ok();
        // The map decides what happens to a dirty key: present means upsert, absent means delete.
        // A key set and deleted again between two flushes ends in a DELETE that matches no row,
        // which does no harm.
        for (auto it = m.dirty.begin(); ok && it != m.dirty.end(); ++it) {
            const std::string& key = *it;
            auto found = m.values.find(key);
            if (found == m.values.end()) {
                remove.Bind(1, key);
                ok = remove.Run();
                continue;
            }
            upsert.Bind(1, key);
            std::visit(
                [&](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, int>) {
                        upsert.Bind(2, std::int64_t(StoredType::Int));
                        upsert.Bind(3, std::int64_t(v));
                    } else if constexpr (std::is_same_v<T, float>) {
                        upsert.Bind(2, std::int64_t(StoredType::Float));
                        upsert.Bind(3, double(v));
                    } else {
                        upsert.Bind(2, std::int64_t(StoredType::String));
                        upsert.Bind(3, std::string_view(v));
                    }
                },
                found->second);
            ok = upsert.Run();
        }
    }
    if (ok && m.db->Exec("COMMIT")) {
        // Pending marks are dropped only once COMMIT has succeeded; after a failure they remain
        // for the next flush.
        m.dirty.clear();
        m.clearAll = false;
        return true;
    }
    m.db->Exec("ROLLBACK");
    Log::Error("Device store: could not write {} change(s) to {}; will try again", m.dirty.size(), m.file.string());
    return false;
}

void KeyValueStore::Update(double realSecondsElapsed) {
    impl_->sinceFlush += realSecondsElapsed;
    // Time adds up even with nothing pending, and Flush restarts the count. At the default 5
    // seconds, a value set 4.9 seconds into the interval is written about 0.1 seconds later.
    if (impl_->sinceFlush >= impl_->autoFlushSeconds) Flush();
}

} // namespace engine
