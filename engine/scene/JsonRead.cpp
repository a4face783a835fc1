/*
 * Checks and converts single JSON values for the content loaders. A failed check throws a
 * DataError whose text starts with the path to the value, and Guarded, wrapped around a whole
 * read, turns that into an error string and a false result. The plain readers demand a value of
 * the right type, while the Or variants look up a member first and fall back when it is absent.
 */
#include "engine/scene/JsonRead.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace engine::jsonread {
using nlohmann::json;

void FailText(const std::string& text) { throw DataError(text); }

// At the top level `where` is empty, so the path is the key alone, without a leading dot.
std::string At(std::string_view where, std::string_view key) {
    return where.empty() ? std::string(key) : fmt::format("{}.{}", where, key);
}
std::string At(std::string_view where, size_t index) { return fmt::format("{}[{}]", where, index); }

// An explicit null counts as missing, so the Or readers use their fallback for it. A `j` that is
// not an object has no members and gives null too.
const json* Member(const json& j, const char* key) {
    if (!j.is_object()) return nullptr;
    auto it = j.find(key);
    return it == j.end() || it->is_null() ? nullptr : &*it;
}

// Leaves `out` untouched on failure. A value such as 1e39 is a valid double but too large for a
// float, so it is refused.
bool AsFloat(const json& j, float& out) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    // A double beyond the float range would become infinity and poison every sum it meets.
    if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

namespace {
std::string_view Named(std::string_view where) { return where.empty() ? std::string_view("file") : where; }

// Called only after AsFloat has refused `j`: a value that is a number must therefore have failed
// on its range.
[[noreturn]] void NotAFloat(const json& j, std::string_view where) {
    if (!j.is_number()) Fail("{}: expected a number", Named(where));
    Fail("{}: {} is out of range", Named(where), j.dump());
}

// Integers are compared as integers, since a trip through double would round those beyond 2^53.
// `out` may already be written when the result is false, so callers use it only on true.
bool FitsWhole(const json& j, int64_t lo, int64_t hi, int64_t& out) {
    if (j.is_number_integer()) {
        if (j.is_number_unsigned()) {
            uint64_t u = j.get<uint64_t>();
            // Tested before the cast: 18446744073709551615 would otherwise turn into -1 and could
            // pass the bounds.
            if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
            out = static_cast<int64_t>(u);
        } else {
            out = j.get<int64_t>();
        }
        return out >= lo && out <= hi;
    }
    if (!j.is_number()) return false;
    double d = j.get<double>(); // 3.0 is a whole number
    // Converted only inside [-2^63, 2^63), both ends exact as doubles; the bounds are checked after.
    constexpr double kTwo63 = 9223372036854775808.0;
    // The negated range test also catches NaN, for which both comparisons are false. 3.0 equals
    // its floor and passes; 3.5 has the floor 3 and is refused.
    if (!(d >= -kTwo63 && d < kTwo63) || d != std::floor(d)) return false;
    out = static_cast<int64_t>(d);
    return out >= lo && out <= hi;
}
[[noreturn]] void NotAWhole(std::string_view where, int64_t lo, int64_t hi) {
    Fail("{}: expected a whole number from {} to {}", Named(where), lo, hi);
}
} // namespace

float Number(const json& j, std::string_view where) {
    float f;
    if (!AsFloat(j, f)) NotAFloat(j, where);
    return f;
}
float Number(const json& j, std::string_view where, size_t index) {
    float f;
    if (!AsFloat(j, f)) NotAFloat(j, At(where, index));
    return f;
}
double Double(const json& j, std::string_view where) {
    if (!j.is_number()) Fail("{}: expected a number", Named(where));
    return j.get<double>(); // parsed numbers are finite: the parser rejects what overflows a double
}
bool Bool(const json& j, std::string_view where) {
    if (!j.is_boolean()) Fail("{}: expected true or false", Named(where));
    return j.get<bool>();
}
std::string String(const json& j, std::string_view where) {
    if (!j.is_string()) Fail("{}: expected a text", Named(where));
    return j.get<std::string>();
}
int64_t Whole(const json& j, std::string_view where, int64_t lo, int64_t hi) {
    int64_t v;
    if (!FitsWhole(j, lo, hi, v)) NotAWhole(where, lo, hi);
    return v;
}
int64_t Whole(const json& j, std::string_view where, size_t index, int64_t lo, int64_t hi) {
    int64_t v;
    if (!FitsWhole(j, lo, hi, v)) NotAWhole(At(where, index), lo, hi);
    return v;
}
void Numbers(const json& j, std::string_view where, float* out, size_t n) {
    if (!j.is_array() || j.size() != n) Fail("{}: expected a list of {} numbers", Named(where), n);
    // Items are stored as they are read, so when item 2 fails, out[0] and out[1] have already been
    // overwritten.
    for (size_t i = 0; i < n; ++i) out[i] = Number(j[i], where, i);
}

float NumberOr(const json& j, const char* key, float fallback, std::string_view where) {
    const json* m = Member(j, key);
    // The fallback covers only a missing or null member. One of the wrong type still throws, with
    // the key added to the path.
    return m ? Number(*m, At(where, key)) : fallback;
}
bool BoolOr(const json& j, const char* key, bool fallback, std::string_view where) {
    const json* m = Member(j, key);
    return m ? Bool(*m, At(where, key)) : fallback;
}
std::string StringOr(const json& j, const char* key, const std::string& fallback, std::string_view where) {
    const json* m = Member(j, key);
    return m ? String(*m, At(where, key)) : fallback;
}
std::string RequiredString(const json& j, const char* key, std::string_view where) {
    const json* m = Member(j, key);
    // Missing, null, not a text and empty all end in the same error.
    if (!m || !m->is_string() || m->get<std::string>().empty()) Fail("{}: expected a non-empty text", At(where, key));
    return m->get<std::string>();
}
const json& ArrayOrEmpty(const json& j, const char* key, std::string_view where) {
    // Static, because the function returns a reference that must outlive the call. When the list
    // exists, the result points into `j` and lives only as long as it does.
    static const json empty = json::array();
    const json* m = Member(j, key);
    if (!m) return empty;
    if (!m->is_array()) Fail("{}: expected a list", At(where, key));
    return *m;
}
void RequireObject(const json& j, std::string_view where) {
    if (!j.is_object()) Fail("{}: expected an object", Named(where));
}

// `error` is written only on failure. Exceptions other than DataError and the JSON library's own
// pass through to the caller.
bool Guarded(std::string_view file, const std::function<void()>& read, std::string& error) {
    std::string what;
    try {
        read();
        return true;
    } catch (const DataError& e) {
        what = e.what();
    } catch (const json::exception& e) {
        what = e.what();
    }
    error = file.empty() ? what : fmt::format("{}: {}", file, what);
    return false;
}

} // namespace engine::jsonread
