/*
 * Turns a record's fields into JSON text and back through two visitors. The writer gathers the
 * visited fields in one object, and Text() prints it. The reader parses the whole text when
 * constructed, then looks up visited fields by name. It holds the first error it meets and from
 * then on leaves the remaining fields alone. Both keep the JSON library's types behind Impl, so
 * users of the header do not need the library.
 */
#include "engine/services/JsonRecord.h"

#include "engine/scene/JsonRead.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>

namespace engine {
namespace {
using Ordered = nlohmann::ordered_json;
using Json = nlohmann::json;

// A float widened to double prints as 0.10000000149011612; go through its shortest decimal form so
// it prints as 0.1. Non-finite numbers have no JSON form and become null, as the library writes them.
double FloatAsShortestDouble(float f) {
    if (!std::isfinite(f)) return double(f);
    char buffer[32];
    // to_chars gives the shortest text that reads back as the same float: 0.1f becomes "0.1",
    // which from_chars then reads as the double nearest to 0.1. If to_chars failed, d would keep
    // the plainly widened value. Neither function looks at the locale.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, f);
    double d = f;
    if (ec == std::errc()) std::from_chars(buffer, end, d);
    return d;
}

Ordered ToValue(int v) { return v; }
Ordered ToValue(std::int64_t v) { return v; }
Ordered ToValue(float v) { return FloatAsShortestDouble(v); }
Ordered ToValue(double v) { return v; }
Ordered ToValue(bool v) { return v; }
Ordered ToValue(const std::string& v) { return v; }

template <class T> Ordered ToValue(const std::vector<T>& values) {
    Ordered array = Ordered::array();
    // T(v) picks the overload by the declared element type, even if the vector hands out its
    // elements through a proxy, as vector<bool> may do.
    for (const auto& v : values) array.push_back(ToValue(T(v)));
    return array;
}

// One JSON value into a field type, through the content reader: a value of the wrong type, a
// fraction for an integer or a number the field cannot hold throws jsonread::DataError naming `where`.
void Read(const Json& j, const std::string& where, int& out) {
    // The int limits make Whole refuse a number such as 2147483648, so the cast cannot change the
    // value.
    out = static_cast<int>(jsonread::Whole(j, where, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
void Read(const Json& j, const std::string& where, std::int64_t& out) {
    out = jsonread::Whole(j, where, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
}
void Read(const Json& j, const std::string& where, float& out) { out = jsonread::Number(j, where); }
void Read(const Json& j, const std::string& where, double& out) { out = jsonread::Double(j, where); }
void Read(const Json& j, const std::string& where, bool& out) { out = jsonread::Bool(j, where); }
void Read(const Json& j, const std::string& where, std::string& out) { out = jsonread::String(j, where); }
template <class T> void Read(const Json& j, const std::string& where, std::vector<T>& out) {
    if (!j.is_array()) jsonread::Fail("{}: expected a list", where);
    out.clear();
    out.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        // Each element is read into a local because vector<bool> has no bool& to hand out. At adds
        // the index to the path, so a bad second element of "ints" is reported as "ints[1]".
        T v{};
        Read(j[i], jsonread::At(where, i), v);
        out.push_back(v);
    }
}
} // namespace

struct RecordFieldWriter::Impl {
    // ordered_json keeps fields in the order they were visited; plain json would sort them by
    // name.
    Ordered object = Ordered::object();
    template <class T> void Add(std::string_view name, const T& value) { object[std::string(name)] = ToValue(value); }
};

RecordFieldWriter::RecordFieldWriter() : impl_(std::make_unique<Impl>()) {}
// Defaulted here, where Impl is complete, because unique_ptr needs the full type to delete it.
RecordFieldWriter::~RecordFieldWriter() = default;
void RecordFieldWriter::operator()(std::string_view n, const int& v) { impl_->Add(n, v); }
void RecordFieldWriter::operator()(std::string_view n, const std::int64_t& v) { impl_->Add(n, v); }
void RecordFieldWriter::operator()(std::string_view n, const float& v) { impl_->Add(n, v); }
void RecordFieldWriter::operator()(std::string_view n, const double& v) { impl_->Add(n, v); }
void RecordFieldWriter::operator()(std::string_view n, const bool& v) { impl_->Add(n, v); }
void RecordFieldWriter::operator()(std::string_view n, const std::string& v) { impl_->Add(n, v); }
void RecordFieldWriter::operator()(std::string_view n, const std::vector<int>& v) { impl_->Add(n, v); }
void RecordFieldWriter::operator()(std::string_view n, const std::vector<std::int64_t>& v) { impl_->Add(n, v); }
void RecordFieldWriter::operator()(std::string_view n, const std::vector<float>& v) { impl_->Add(n, v); }
void RecordFieldWriter::operator()(std::string_view n, const std::vector<double>& v) { impl_->Add(n, v); }
void RecordFieldWriter::operator()(std::string_view n, const std::vector<bool>& v) { impl_->Add(n, v); }
void RecordFieldWriter::operator()(std::string_view n, const std::vector<std::string>& v) { impl_->Add(n, v); }

std::string RecordFieldWriter::Text() const {
    // Invalid UTF-8 in a string is replaced rather than thrown.
    return impl_->object.dump(-1, ' ', false, Ordered::error_handler_t::replace);
}

struct RecordFieldReader::Impl {
    Json object;
    std::string error;

    // A present field is read into a copy, so a bad value leaves the field as it was. A null is a
    // value of the wrong type, not a missing field.
    template <class T> void Take(std::string_view name, T& field) {
        // After the first error nothing more is read, so Error() keeps the first cause. This also
        // means the lookup below runs only on a real object, since a failed constructor has
        // already set the error.
        if (!error.empty()) return;
        auto it = object.find(name);
        if (it == object.end()) return;
        T value{};
        // Fields taken before a bad one have already been assigned: with {"a":1,"b":"x"} and two
        // int fields, a becomes 1 and b stays as it was. FromJson hides this by visiting a copy
        // and dropping it when Ok() is false.
        if (jsonread::Guarded(
                "", [&] { Read(*it, std::string(name), value); }, error))
            field = std::move(value);
    }
};

RecordFieldReader::RecordFieldReader(std::string_view text) : impl_(std::make_unique<Impl>()) {
    // Parsing and the object check share one guard, so malformed text and valid JSON such as [1]
    // both end up as an error text instead of an exception.
    jsonread::Guarded(
        "",
        [&] {
            impl_->object = Json::parse(text.begin(), text.end());
            jsonread::RequireObject(impl_->object, "record");
        },
        impl_->error);
}

RecordFieldReader::~RecordFieldReader() = default;
void RecordFieldReader::operator()(std::string_view n, int& v) { impl_->Take(n, v); }
void RecordFieldReader::operator()(std::string_view n, std::int64_t& v) { impl_->Take(n, v); }
void RecordFieldReader::operator()(std::string_view n, float& v) { impl_->Take(n, v); }
void RecordFieldReader::operator()(std::string_view n, double& v) { impl_->Take(n, v); }
void RecordFieldReader::operator()(std::string_view n, bool& v) { impl_->Take(n, v); }
void RecordFieldReader::operator()(std::string_view n, std::string& v) { impl_->Take(n, v); }
void RecordFieldReader::operator()(std::string_view n, std::vector<int>& v) { impl_->Take(n, v); }
void RecordFieldReader::operator()(std::string_view n, std::vector<std::int64_t>& v) { impl_->Take(n, v); }
void RecordFieldReader::operator()(std::string_view n, std::vector<float>& v) { impl_->Take(n, v); }
void RecordFieldReader::operator()(std::string_view n, std::vector<double>& v) { impl_->Take(n, v); }
void RecordFieldReader::operator()(std::string_view n, std::vector<bool>& v) { impl_->Take(n, v); }
void RecordFieldReader::operator()(std::string_view n, std::vector<std::string>& v) { impl_->Take(n, v); }
bool RecordFieldReader::Ok() const { return impl_->error.empty(); }
const std::string& RecordFieldReader::Error() const { return impl_->error; }

} // namespace engine
