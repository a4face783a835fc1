#include "engine/services/JsonRecord.h"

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
    for (const auto& v : values) array.push_back(ToValue(T(v)));
    return array;
}

// Reading one JSON value into a field type; false when the type does not fit.
template <class Int> bool ReadInteger(const Json& j, Int& out) {
    if (j.is_number_integer() && !j.is_number_unsigned()) {
        auto v = j.get<std::int64_t>();
        if (v < std::numeric_limits<Int>::min() || v > std::numeric_limits<Int>::max()) return false;
        out = static_cast<Int>(v);
        return true;
    }
    if (j.is_number_unsigned()) {
        auto v = j.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) return false;
        out = static_cast<Int>(v);
        return true;
    }
    return false;
}
bool Read(const Json& j, int& out) { return ReadInteger(j, out); }
bool Read(const Json& j, std::int64_t& out) { return ReadInteger(j, out); }
bool Read(const Json& j, double& out) {
    if (!j.is_number()) return false;
    out = j.get<double>();
    return true;
}
bool Read(const Json& j, float& out) {
    double d;
    if (!Read(j, d)) return false;
    if (std::abs(d) > double(std::numeric_limits<float>::max())) return false; // does not fit a float
    out = static_cast<float>(d);
    return true;
}
bool Read(const Json& j, bool& out) {
    if (!j.is_boolean()) return false;
    out = j.get<bool>();
    return true;
}
bool Read(const Json& j, std::string& out) {
    if (!j.is_string()) return false;
    out = j.get<std::string>();
    return true;
}
template <class T> bool Read(const Json& j, std::vector<T>& out) {
    if (!j.is_array()) return false;
    std::vector<T> values;
    values.reserve(j.size());
    for (const auto& item : j) {
        T v{};
        if (!Read(item, v)) return false;
        values.push_back(v);
    }
    out = std::move(values);
    return true;
}
} // namespace

struct RecordFieldWriter::Impl {
    Ordered object = Ordered::object();
    template <class T> void Add(std::string_view name, const T& value) { object[std::string(name)] = ToValue(value); }
};

RecordFieldWriter::RecordFieldWriter() : impl_(std::make_unique<Impl>()) {}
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

    template <class T> void Take(std::string_view name, T& field) {
        if (!error.empty()) return;
        auto it = object.find(name);
        if (it == object.end()) return;
        if (!Read(*it, field)) error = "field \"" + std::string(name) + "\" has the wrong type: " + it->dump();
    }
};

RecordFieldReader::RecordFieldReader(std::string_view text) : impl_(std::make_unique<Impl>()) {
    impl_->object = Json::parse(text.begin(), text.end(), nullptr, false);
    if (impl_->object.is_discarded())
        impl_->error = "malformed JSON";
    else if (!impl_->object.is_object())
        impl_->error = "not a JSON object";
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
