#pragma once
// The one reader for values in JSON content: every loader (scene files, data assets, animation
// clips and controllers, graphics assets, navigation and physics settings, saved records) reads
// numbers, texts and lists through it, so bad data reads the same everywhere:
//   "<file>: <path to the value>: <what is wrong>"   e.g. "anims/Run.clip.json: events[2].time: expected a number"
// A reader throws `DataError` with "<path>: <what>"; `Guarded` adds the file and turns it (or a
// JSON parse error) into the error text. Numbers are range-checked before they are converted: a
// value the target type cannot hold is bad data, never a conversion with an undefined result.
#include <fmt/format.h>
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine::jsonread {

struct DataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void FailText(const std::string& text);
template <class... A> [[noreturn]] void Fail(fmt::format_string<A...> f, A&&... a) {
    FailText(fmt::format(f, std::forward<A>(a)...));
}

/// Paths: `At("states[2]", "to")` is "states[2].to", `At("states", 2)` is "states[2]".
std::string At(std::string_view where, std::string_view key);
std::string At(std::string_view where, size_t index);

/// The member `key`, or null when it is missing or null.
const nlohmann::json* Member(const nlohmann::json& j, const char* key);

/// True (and `out` set) when `j` is a finite number a float can hold; for readers with their own errors.
bool AsFloat(const nlohmann::json& j, float& out);

/// A finite number a float can hold.
float Number(const nlohmann::json& j, std::string_view where);
/// Any number, at double precision.
double Double(const nlohmann::json& j, std::string_view where);
/// true or false.
bool Bool(const nlohmann::json& j, std::string_view where);
/// A text (empty allowed).
std::string String(const nlohmann::json& j, std::string_view where);
/// The same for item `index` of the list at `where`; the path is built only on failure.
float Number(const nlohmann::json& j, std::string_view where, size_t index);
/// A whole number in [lo, hi]; 3.0 is the whole number 3.
int64_t Whole(const nlohmann::json& j, std::string_view where, int64_t lo, int64_t hi);
int64_t Whole(const nlohmann::json& j, std::string_view where, size_t index, int64_t lo, int64_t hi);
/// Exactly `n` numbers in a list.
void Numbers(const nlohmann::json& j, std::string_view where, float* out, size_t n);

float NumberOr(const nlohmann::json& j, const char* key, float fallback, std::string_view where);
bool BoolOr(const nlohmann::json& j, const char* key, bool fallback, std::string_view where);
std::string StringOr(const nlohmann::json& j, const char* key, const std::string& fallback, std::string_view where);
std::string RequiredString(const nlohmann::json& j, const char* key, std::string_view where);
/// The list `key` (an empty list when missing).
const nlohmann::json& ArrayOrEmpty(const nlohmann::json& j, const char* key, std::string_view where);
void RequireObject(const nlohmann::json& j, std::string_view where);

/// Runs `read`; bad data (a DataError or a JSON error) becomes "<file>: <what>" in `error`
/// (just "<what>" when `file` is empty: the caller names it).
bool Guarded(std::string_view file, const std::function<void()>& read, std::string& error);

} // namespace engine::jsonread
