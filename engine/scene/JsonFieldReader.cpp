/*
 * Fills an object's fields from JSON as a field visitor. Each typed method gets its value through
 * Find, checks it and writes the field; a missing value leaves the field as it was. A stack of
 * levels follows nested structs and remembers which names were asked for, so EndObject can list
 * the keys nobody read. List elements are visited under an empty name, which stands for the
 * current element. The first error is kept, and from then on Find returns nothing, so the
 * remaining visits have no effect.
 */
#include "engine/scene/JsonFieldReader.h"

#include "engine/core/Layers.h"
#include "engine/scene/JsonRead.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace engine {
using jsonread::AsFloat;
namespace {

// Keeps error messages short: text over 48 characters is cut to 45 plus three dots.
std::string Shown(const nlohmann::json& j) {
    std::string s = j.dump();
    if (s.size() > 48) s = s.substr(0, 45) + "...";
    return s;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#rrggbb" or "#rrggbbaa"
bool ParseHexColour(const std::string& s, float* out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    // Two digits make one channel: 7 characters give 3 channels, 9 give 4.
    int channels = static_cast<int>(s.size() - 1) / 2;
    for (int i = 0; i < channels; ++i) {
        // Skips the '#' and the earlier channels. In "#ff8000", channel 1 reads '8' and '0', so 8
        // * 16 + 0 = 128, and 128 / 255 is about 0.502.
        int hi = HexDigit(s[1 + 2 * i]), lo = HexDigit(s[2 + 2 * i]);
        if (hi < 0 || lo < 0) return false;
        out[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    if (channels == 3) out[3] = 1.0f;
    return true;
}

} // namespace

JsonFieldReader::JsonFieldReader(const nlohmann::json& fields, FieldDecoder& decoder)
    : root_(fields), decoder_(decoder) {}

bool JsonFieldReader::BeginObject() {
    if (root_.is_null()) {
        static const nlohmann::json empty = nlohmann::json::object();
        levels_.push_back({&empty, {}, {}});
        return true;
    }
    if (!root_.is_object()) {
        ok_ = false;
        error_ = fmt::format("fields must be an object, got {}", Shown(root_));
        return false;
    }
    levels_.push_back({&root_, {}, {}});
    return true;
}

// Compares the keys of the innermost object with the names that were asked for, then drops the
// level. After a failure the comparison is skipped, because Find stops recording names and keys
// that were never reached would look unknown.
void JsonFieldReader::EndObject() {
    Level& l = levels_.back();
    if (ok_)
        for (auto it = l.object->begin(); it != l.object->end(); ++it)
            if (std::find(l.visited.begin(), l.visited.end(), it.key()) == l.visited.end())
                unknown_.push_back(l.path.empty() ? it.key() : l.path + "." + it.key());
    levels_.pop_back();
}

// Null means the caller should leave its field alone, either because the key is absent or because
// reading has already failed. An empty name selects the list element that List is visiting.
const nlohmann::json* JsonFieldReader::Find(const char* name) {
    if (!ok_) return nullptr;
    if (!name || !*name) return element_;
    Level& l = levels_.back();
    // The name is recorded before the lookup, whether or not the key exists.
    l.visited.emplace_back(name);
    auto it = l.object->find(name);
    return it == l.object->end() ? nullptr : &*it;
}

// Gives the full path for messages and decoders, such as "stats.speed" for speed inside stats.
// List elements use the path that List prepared, such as "targets[2]".
std::string JsonFieldReader::PathOf(const char* name) const {
    if (!name || !*name) return elementPath_;
    const std::string& base = levels_.back().path;
    return base.empty() ? std::string(name) : base + "." + name;
}

void JsonFieldReader::Fail(const char* name, const std::string& what) {
    // Later errors are dropped so the message names the first cause. Callers rely on this when
    // they report a general type error after a more exact one.
    if (!ok_) return;
    ok_ = false;
    error_ = fmt::format("field '{}': {}", PathOf(name), what);
}

void JsonFieldReader::WrongType(const char* name, const char* expected, const nlohmann::json& got) {
    Fail(name, fmt::format("expected {}, got {}", expected, Shown(got)));
}

// False covers two cases: a value that is no number, where nothing is reported yet, and one
// outside the float range, where Fail has already run. Callers can answer both with WrongType,
// since a second error is ignored.
bool JsonFieldReader::ReadFloat(const char* name, const nlohmann::json& j, float& out) {
    if (!j.is_number()) return false;
    if (AsFloat(j, out)) return true;
    Fail(name, fmt::format("{} does not fit a float", Shown(j)));
    return false;
}

void JsonFieldReader::Bool(const char* name, bool& v) {
    const auto* j = Find(name);
    if (!j) return;
    if (!j->is_boolean()) return WrongType(name, "true or false", *j);
    v = j->get<bool>();
}

void JsonFieldReader::Int(const char* name, int& v) {
    // Starts from the current value, so a missing key passes the range check and writes the same
    // number back.
    int64_t i = v;
    Int64(name, i);
    if (!ok_) return;
    if (i < INT_MIN || i > INT_MAX) return Fail(name, fmt::format("{} does not fit a 32-bit integer", i));
    v = static_cast<int>(i);
}

void JsonFieldReader::Int64(const char* name, int64_t& v) {
    const auto* j = Find(name);
    if (!j) return;
    if (j->is_number_integer()) {
        v = j->is_number_unsigned() ? static_cast<int64_t>(j->get<uint64_t>()) : j->get<int64_t>();
        return;
    }
    if (j->is_number_float()) {
        double d = j->get<double>();
        // Whole numbers written as floats are accepted: 3.0 becomes 3, while 2.5 is refused. The
        // bound lies just under the int64_t limit of about 9.22e18, which keeps the cast defined.
        if (std::floor(d) == d && std::fabs(d) < 9.2e18) {
            v = static_cast<int64_t>(d);
            return;
        }
    }
    WrongType(name, "an integer", *j);
}

void JsonFieldReader::Float(const char* name, float& v) {
    const auto* j = Find(name);
    if (!j) return;
    if (!ReadFloat(name, *j, v)) WrongType(name, "a number", *j);
}

void JsonFieldReader::Double(const char* name, double& v) {
    const auto* j = Find(name);
    if (!j) return;
    if (!j->is_number()) return WrongType(name, "a number", *j);
    v = j->get<double>();
}

void JsonFieldReader::String(const char* name, std::string& v) {
    const auto* j = Find(name);
    if (!j) return;
    if (!j->is_string()) return WrongType(name, "a string", *j);
    v = j->get<std::string>();
}

void JsonFieldReader::Floats(const char* name, float* v, int count) {
    const auto* j = Find(name);
    if (!j) return;
    if (count == 4 && j->is_string()) {
        // Parsed into a local array, because a bad digit late in the string is found only after
        // earlier channels were written.
        float c[4];
        if (!ParseHexColour(j->get<std::string>(), c))
            return WrongType(name, "a colour \"#rrggbb\" or \"#rrggbbaa\"", *j);
        std::copy(c, c + 4, v);
        return;
    }
    // Colours may leave out alpha: [r, g, b] keeps the fourth value.
    bool sizeOk = j->is_array() && (static_cast<int>(j->size()) == count || (count == 4 && j->size() == 3));
    if (!sizeOk) return WrongType(name, fmt::format("a list of {} numbers", count).c_str(), *j);
    // Elements are collected here first, so a bad one leaves the field untouched. The array limits
    // count to 4.
    float tmp[4];
    for (size_t i = 0; i < j->size(); ++i)
        if (!ReadFloat(name, (*j)[i], tmp[i]))
            return WrongType(name, fmt::format("a list of {} numbers", count).c_str(), *j);
    // Copies as many values as the list has, not count, which is what preserves alpha for a
    // three-element colour.
    std::copy(tmp, tmp + j->size(), v);
}

void JsonFieldReader::Rotation(const char* name, Quat& v) {
    const auto* j = Find(name);
    if (!j) return;
    float f[4] = {};
    bool ok = j->is_array() && (j->size() == 3 || j->size() == 4);
    // The loop stops at the first bad element, and a list of the wrong length never enters it.
    for (size_t i = 0; ok && i < j->size(); ++i) ok = ReadFloat(name, (*j)[i], f[i]);
    if (!ok) return WrongType(name, "Euler degrees [x, y, z] or a quaternion [x, y, z, w]", *j);
    if (j->size() == 3) {
        v = math::Euler({f[0], f[1], f[2]});
        return;
    }
    // The file order is x, y, z, w, but this constructor takes w first.
    Quat q(f[3], f[0], f[1], f[2]);
    float len = glm::length(q);
    // Checked before the division that normalises the value. For example, [0, 0, 0, 2] has length
    // 2 and becomes the identity rotation [0, 0, 0, 1].
    if (len < 1e-6f) return Fail(name, "a quaternion of zero length");
    v = q / len;
}

void JsonFieldReader::Enum(const char* name, int& v, const char* const* names, int count) {
    const auto* j = Find(name);
    if (!j) return;
    // Names are matched exactly, including case. Without a name table a string falls through to
    // the type error, which then asks for an integer only.
    if (j->is_string() && names) {
        const std::string s = j->get<std::string>();
        for (int i = 0; i < count; ++i)
            if (names[i] && s == names[i]) {
                v = i;
                return;
            }
        std::string known;
        // The message lists the accepted names so that a typo can be corrected from the log;
        // entries without a name appear as "?".
        for (int i = 0; i < count; ++i) known += fmt::format("{}{}", i ? ", " : "", names[i] ? names[i] : "?");
        return Fail(name, fmt::format("unknown value \"{}\" (known: {})", s, known));
    }
    if (j->is_number_integer()) {
        int64_t i = j->get<int64_t>();
        if (i < INT_MIN || i > INT_MAX) return Fail(name, fmt::format("{} does not fit a 32-bit integer", i));
        v = static_cast<int>(i);
        return;
    }
    WrongType(name, names ? "a value name or an integer" : "an integer", *j);
}

void JsonFieldReader::Mask(const char* name, uint32_t& bits) {
    const auto* j = Find(name);
    if (!j) return;
    if (j->is_number_integer()) {
        int64_t i = j->get<int64_t>();
        // Negative numbers are allowed down to the 32-bit minimum, so that a mask saved as a
        // signed integer still loads: -1 sets all 32 bits, the same as 4294967295.
        if (i < INT32_MIN || i > static_cast<int64_t>(UINT32_MAX)) return Fail(name, "a layer mask must fit 32 bits");
        bits = static_cast<uint32_t>(i);
        return;
    }
    if (!j->is_array()) return WrongType(name, "a layer mask number or a list of layer names", *j);
    // Bits are gathered in a local value, so an unknown layer leaves the field unchanged. The list
    // [0, 3] gives 1 | 8 = 9, and an empty list gives 0, no layer at all.
    uint32_t m = 0;
    for (const auto& e : *j) {
        int layer = -1;
        if (e.is_string()) {
            layer = Layers::NameToLayer(e.get<std::string>());
            if (layer < 0) return Fail(name, fmt::format("unknown layer \"{}\"", e.get<std::string>()));
        } else if (e.is_number_integer()) {
            // The index is checked before it is used as a shift count below.
            if (!JsonInt(e, layer) || !IsLayer(layer))
                return Fail(name, fmt::format("layer {} is out of range 0..{}", e.dump(), kLayerCount - 1));
        } else {
            return WrongType(name, "layer names or indices", e);
        }
        m |= 1u << layer;
    }
    bits = m;
}

void JsonFieldReader::Reference(const char* name, RefBase& ref, const RefBinding& binding) {
    const auto* j = Find(name);
    if (!j) return;
    std::string error;
    // The decoder supplies only the reason; Fail puts the field path in front of it.
    if (!decoder_.Reference(*j, ref, binding, PathOf(name), error)) Fail(name, error);
}

void JsonFieldReader::Asset(const char* name, AssetSlot& slot) {
    const auto* j = Find(name);
    if (!j) return;
    std::string error;
    if (!decoder_.Asset(*j, slot, error)) Fail(name, error);
}

// Resizes the target to the JSON length, then visits each element with element_ and elementPath_
// pointing at it. Both are saved and restored because an element may hold lists of its own. The
// loop ends at the first error, leaving the later elements as Resize made them.
void JsonFieldReader::List(const char* name, ListAccess& list) {
    const auto* j = Find(name);
    if (!j) return;
    if (!j->is_array()) return WrongType(name, "a list", *j);
    const std::string path = PathOf(name);
    const nlohmann::json* savedElement = element_;
    std::string savedPath = elementPath_;
    list.Resize(j->size());
    for (size_t i = 0; i < j->size() && ok_; ++i) {
        element_ = &(*j)[i];
        elementPath_ = fmt::format("{}[{}]", path, i);
        list.VisitElement(*this, i);
    }
    element_ = savedElement;
    elementPath_ = std::move(savedPath);
}

void JsonFieldReader::Struct(const char* name, void* object, void (*visitFields)(void*, FieldVisitor&)) {
    const auto* j = Find(name);
    if (!j) return;
    if (!j->is_object()) return WrongType(name, "an object", *j);
    // The path is worked out while the enclosing level is still on top of the stack. For a struct
    // inside a list it is the element path, so its fields are reported as, say, "waves[1].count".
    levels_.push_back({j, PathOf(name), {}});
    const nlohmann::json* savedElement = element_;
    // Cleared so that an empty name inside the struct does not pick up the list element around it.
    element_ = nullptr;
    visitFields(object, *this);
    element_ = savedElement;
    // Reports the struct's unread keys under its path and removes the level pushed above, so the
    // enclosing object is current again.
    EndObject();
}

} // namespace engine
