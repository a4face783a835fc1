#pragma once
// SaveUtil: a record to a stored text and back, through the device key-value store.
#include "engine/core/Log.h"
#include "engine/services/JsonRecord.h"
#include "engine/services/KeyValueStore.h"

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace Pelkor::PlayerStats {

class SaveUtil {
public:
    /// Stores the record's compact JSON under `key` (the empty string for nothing). No flush.
    template <class T> static void SetObjectValue(std::string_view key, const std::optional<T>& value) {
        engine::KeyValueStore::Device().SetString(key, value ? engine::ToJson(*value) : std::string());
    }
    template <class T> static void SetObjectValue(std::string_view key, const T& value) {
        engine::KeyValueStore::Device().SetString(key, engine::ToJson(value));
    }

    /// The record stored under `key`, or nothing when the key is absent or holds the empty string.
    /// The record is read field by field, so one bad value never costs the others: a missing field
    /// keeps its default silently, a field that cannot be read as its type takes its default with a
    /// warning naming it. Whenever a value is dropped so, or the text is not a JSON object at all (which
    /// yields nothing), the text is kept under "<key>.unreadable" first, so nothing is silently lost.
    template <class T> static std::optional<T> GetObjectValue(std::string_view key) {
        auto& store = engine::KeyValueStore::Device();
        std::string text = store.GetString(key, "");
        if (text.empty()) return std::nullopt;
        const std::string backup = std::string(key) + ".unreadable";
        if (engine::RecordFieldReader whole(text); !whole.Ok()) {
            store.SetString(backup, text);
            engine::Log::Warning("Stored '{}' is not readable ({}); kept it under '{}'", key, whole.Error(), backup);
            return std::nullopt;
        }
        T value{};
        FieldByField reader{key, text, backup};
        value.Fields(reader);
        if (reader.dropped) store.SetString(backup, text);
        return value;
    }

private:
    struct FieldByField {
        std::string_view key, text, backup;
        bool dropped = false;

        template <class F> void operator()(std::string_view name, F& field) {
            engine::RecordFieldReader reader(text); // a fresh reader: an earlier bad field stops none
            reader(name, field);
            if (reader.Ok()) return;
            field = F{};
            dropped = true;
            engine::Log::Warning("Stored '{}': {}; it reads as {}, the text is kept under '{}'", key, reader.Error(),
                                 std::is_arithmetic_v<F> ? "0" : "empty", backup);
        }
    };
};

} // namespace Pelkor::PlayerStats
