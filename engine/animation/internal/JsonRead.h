/*
 * Reads typed values out of parsed JSON and builds the location text that its errors carry. The
 * optional readers look a key up through Member and use the fallback only when the key is missing
 * or null; a value of the wrong type throws instead. Callers lengthen the location with At as they
 * descend, so the innermost check can name the exact entry.
 */
#pragma once
// Small readers for the animation JSON formats. They throw DataError with the entry's location
// ("states[2].transitions[0].to"); the public FromJson functions turn that into an error text.
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

namespace engine::detail {

struct DataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

template <class... A> [[noreturn]] void Fail(fmt::format_string<A...> f, A&&... a) {
    throw DataError(fmt::format(f, std::forward<A>(a)...));
}

// An empty location is the top level: key "states" gives "states", index 2 then "states[2]", key
// "to" then "states[2].to".
inline std::string At(const std::string& where, const char* key) { return where.empty() ? key : where + "." + key; }
inline std::string At(const std::string& where, size_t index) { return fmt::format("{}[{}]", where, index); }

// A value that is not an object has no members, so it reads as an absent key. The pointer refers
// into `j` and is good only while `j` lives unchanged.
inline const nlohmann::json* Member(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    return it == j.end() || it->is_null() ? nullptr : &*it;
}

inline float Number(const nlohmann::json& j, const std::string& where) {
    if (!j.is_number()) Fail("{}: expected a number", where);
    return j.get<float>();
}
inline float NumberOr(const nlohmann::json& j, const char* key, float fallback, const std::string& where) {
    const nlohmann::json* m = Member(j, key);
    return m ? Number(*m, At(where, key)) : fallback;
}
inline bool BoolOr(const nlohmann::json& j, const char* key, bool fallback, const std::string& where) {
    const nlohmann::json* m = Member(j, key);
    if (!m) return fallback;
    if (!m->is_boolean()) Fail("{}: expected true or false", At(where, key));
    return m->get<bool>();
}
inline std::string StringOr(const nlohmann::json& j, const char* key, const std::string& fallback,
                            const std::string& where) {
    const nlohmann::json* m = Member(j, key);
    if (!m) return fallback;
    if (!m->is_string()) Fail("{}: expected a text", At(where, key));
    return m->get<std::string>();
}
inline std::string RequiredString(const nlohmann::json& j, const char* key, const std::string& where) {
    const nlohmann::json* m = Member(j, key);
    if (!m || !m->is_string() || m->get<std::string>().empty()) Fail("{}: expected a non-empty text", At(where, key));
    return m->get<std::string>();
}
// An absent list yields one shared empty array, so callers can loop without a check; otherwise the
// reference points into `j`.
inline const nlohmann::json& ArrayOrEmpty(const nlohmann::json& j, const char* key, const std::string& where) {
    static const nlohmann::json empty = nlohmann::json::array();
    const nlohmann::json* m = Member(j, key);
    if (!m) return empty;
    if (!m->is_array()) Fail("{}: expected a list", At(where, key));
    return *m;
}
inline void RequireObject(const nlohmann::json& j, const std::string& where) {
    if (!j.is_object()) Fail("{}: expected an object", where.empty() ? "file" : where);
}

} // namespace engine::detail
