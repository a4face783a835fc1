/*
 * Turns visited fields into JSON values. Each visitor method converts its value and passes it to
 * Put, which stores it under the field's name in the current object or, for an empty name, in the
 * current list element. List and Struct redirect these two targets while they visit nested data
 * and restore them before storing the result. The form of references and assets is left to the
 * encoder.
 */
#include "engine/scene/JsonFieldWriter.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>

namespace engine {

JsonFieldWriter::JsonFieldWriter(nlohmann::json& out, FieldEncoder& encoder) : out_(&out), encoder_(encoder) {
    // An existing object keeps its members; written fields replace those of the same name.
    if (!out_->is_object()) *out_ = nlohmann::json::object();
}

nlohmann::json WriteFieldsOf(void* target, void (*visitFields)(void*, FieldVisitor&), FieldEncoder& encoder) {
    nlohmann::json out = nlohmann::json::object();
    JsonFieldWriter w(out, encoder);
    visitFields(target, w);
    return out;
}

nlohmann::json JsonFieldWriter::Number(float f) {
    if (!std::isfinite(f)) return nullptr;
    // fmt prints the shortest form that reads back as the same float.
    std::string text = fmt::format("{}", f);
    // Widening 0.1f directly gives 0.10000000149011612. Parsing the text "0.1" as a double gives
    // 0.1 instead; the widened value remains only if parsing fails.
    double d = f;
    std::from_chars(text.data(), text.data() + text.size(), d);
    return d;
}

void JsonFieldWriter::Put(const char* name, nlohmann::json value) {
    if (!name || !*name) {
        if (element_) *element_ = std::move(value);
        return;
    }
    (*out_)[name] = std::move(value);
}

void JsonFieldWriter::Bool(const char* name, bool& v) { Put(name, v); }
void JsonFieldWriter::Int(const char* name, int& v) { Put(name, v); }
void JsonFieldWriter::Int64(const char* name, int64_t& v) { Put(name, v); }
void JsonFieldWriter::Float(const char* name, float& v) { Put(name, Number(v)); }
void JsonFieldWriter::Double(const char* name, double& v) { Put(name, std::isfinite(v) ? nlohmann::json(v) : nullptr); }
void JsonFieldWriter::String(const char* name, std::string& v) { Put(name, v); }

void JsonFieldWriter::Floats(const char* name, float* v, int count) {
    nlohmann::json a = nlohmann::json::array();
    for (int i = 0; i < count; ++i) a.push_back(Number(v[i]));
    Put(name, std::move(a));
}

void JsonFieldWriter::Rotation(const char* name, Quat& v) {
    Put(name, nlohmann::json::array({Number(v.x), Number(v.y), Number(v.z), Number(v.w)}));
}

void JsonFieldWriter::Enum(const char* name, int& v, const char* const* names, int count) {
    // A value outside the table, or one without a name, is written as its integer.
    if (names && v >= 0 && v < count && names[v])
        Put(name, names[v]);
    else
        Put(name, v);
}

void JsonFieldWriter::Mask(const char* name, uint32_t& bits) { Put(name, bits); }

void JsonFieldWriter::Reference(const char* name, RefBase& ref, const RefBinding& binding) {
    Put(name, encoder_.Reference(ref, binding));
}

void JsonFieldWriter::Asset(const char* name, AssetSlot& slot) { Put(name, encoder_.Asset(slot)); }

void JsonFieldWriter::List(const char* name, ListAccess& list) {
    nlohmann::json a = nlohmann::json::array();
    nlohmann::json* saved = element_;
    for (size_t i = 0; i < list.Size(); ++i) {
        nlohmann::json e;
        element_ = &e;
        list.VisitElement(*this, i);
        a.push_back(std::move(e));
    }
    // Restored before Put: a list inside a list has an empty name and must land in the outer
    // element, not in the finished `e`.
    element_ = saved;
    Put(name, std::move(a));
}

void JsonFieldWriter::Struct(const char* name, void* object, void (*visitFields)(void*, FieldVisitor&)) {
    nlohmann::json o = nlohmann::json::object();
    nlohmann::json* savedOut = out_;
    nlohmann::json* savedElement = element_;
    out_ = &o;
    // Inside the struct an empty name must not overwrite the list element that holds the struct.
    element_ = nullptr;
    visitFields(object, *this);
    out_ = savedOut;
    element_ = savedElement;
    Put(name, std::move(o));
}

} // namespace engine
