#pragma once
// SaveUtil: a record to a stored text and back, through the device key-value store.
#include "engine/core/Log.h"
#include "engine/services/JsonRecord.h"
#include "engine/services/KeyValueStore.h"

#include <optional>
#include <string>
#include <string_view>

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
    /// Text that is not a valid record also yields nothing; it is kept under "<key>.unreadable" first
    /// and a warning is logged, so nothing is silently lost.
    template <class T> static std::optional<T> GetObjectValue(std::string_view key) {
        auto& store = engine::KeyValueStore::Device();
        std::string text = store.GetString(key, "");
        if (text.empty()) return std::nullopt;
        T value{};
        if (engine::FromJson(text, value)) return value;
        std::string backup = std::string(key) + ".unreadable";
        store.SetString(backup, text);
        engine::Log::Warning("Stored '{}' is not readable; kept it under '{}'", key, backup);
        return std::nullopt;
    }
};

} // namespace Pelkor::PlayerStats
