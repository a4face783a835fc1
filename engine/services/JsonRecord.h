#pragma once
// JSON text for plain records. A record lists its fields once, in order:
//
//     struct Progress {
//         int level = 0;
//         std::vector<std::string> names;
//         template <class V> void Fields(V& v) { v("level", level); v("names", names); }
//     };
//
// ToJson(record) writes compact JSON with the fields in that order: {"level":0,"names":[]}.
// FromJson(text, record) reads it back: fields missing from the text keep their current values,
// unknown fields are ignored, and malformed text or a value of the wrong type returns false and
// leaves the record untouched. Values are read by the content reader (engine/scene/JsonRead.h), so
// a record's errors read like every loader's: "keys: expected a whole number from ... to ...",
// "ints[1]: expected a whole number ...", "record: expected an object"; the caller names the record.
// An integer field takes a whole number written with a fraction part (3.0); null is a wrong type.
// Numbers are written and read with '.' whatever the locale.
// Field types: int, int64_t, float, double, bool, std::string, and std::vector of those.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Visitor that ToJson passes to a record's Fields; it only reads the fields.
class RecordFieldWriter {
public:
    RecordFieldWriter();
    ~RecordFieldWriter();
    void operator()(std::string_view name, const int& value);
    void operator()(std::string_view name, const std::int64_t& value);
    void operator()(std::string_view name, const float& value);
    void operator()(std::string_view name, const double& value);
    void operator()(std::string_view name, const bool& value);
    void operator()(std::string_view name, const std::string& value);
    void operator()(std::string_view name, const std::vector<int>& value);
    void operator()(std::string_view name, const std::vector<std::int64_t>& value);
    void operator()(std::string_view name, const std::vector<float>& value);
    void operator()(std::string_view name, const std::vector<double>& value);
    void operator()(std::string_view name, const std::vector<bool>& value);
    void operator()(std::string_view name, const std::vector<std::string>& value);
    std::string Text() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// Visitor that FromJson passes to a record's Fields; it assigns the fields present in the text.
class RecordFieldReader {
public:
    /// Parses `text`; Ok() is false if it is not one JSON object.
    explicit RecordFieldReader(std::string_view text);
    ~RecordFieldReader();
    void operator()(std::string_view name, int& value);
    void operator()(std::string_view name, std::int64_t& value);
    void operator()(std::string_view name, float& value);
    void operator()(std::string_view name, double& value);
    void operator()(std::string_view name, bool& value);
    void operator()(std::string_view name, std::string& value);
    void operator()(std::string_view name, std::vector<int>& value);
    void operator()(std::string_view name, std::vector<std::int64_t>& value);
    void operator()(std::string_view name, std::vector<float>& value);
    void operator()(std::string_view name, std::vector<double>& value);
    void operator()(std::string_view name, std::vector<bool>& value);
    void operator()(std::string_view name, std::vector<std::string>& value);
    /// False once the text was malformed or any present field had the wrong type.
    bool Ok() const;
    /// Why reading failed (empty while Ok).
    const std::string& Error() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

template <class Record> std::string ToJson(const Record& record) {
    RecordFieldWriter writer;
    // Fields is one non-const member for both directions; the writer never modifies what it visits.
    const_cast<Record&>(record).Fields(writer);
    return writer.Text();
}

template <class Record> bool FromJson(std::string_view text, Record& record) {
    RecordFieldReader reader(text);
    if (!reader.Ok()) return false;
    Record staged = record; // all or nothing
    staged.Fields(reader);
    if (!reader.Ok()) return false;
    record = std::move(staged);
    return true;
}

} // namespace engine
