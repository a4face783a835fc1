#pragma once
// Writes serialized fields (see engine/core/Fields.h) to a JSON object in the form the reader
// reads: tools save with it and template copies go through it. Floats are written in their
// shortest exact form (0.1f as 0.1), rotations as quaternions [x, y, z, w], enums by name when
// EnumNames<E> is specialised, layer masks as numbers.
#include "engine/scene/FieldCodec.h"

#include <nlohmann/json_fwd.hpp>

namespace engine {

class JsonFieldWriter final : public FieldVisitor {
public:
    explicit JsonFieldWriter(nlohmann::json& out, FieldEncoder& encoder);

    /// Writes every field of `target` (anything with `Fields(FieldVisitor&)`) into the output object.
    template <class T> void Write(T& target) { target.Fields(*this); }

    void Bool(const char* name, bool& v) override;
    void Int(const char* name, int& v) override;
    void Int64(const char* name, int64_t& v) override;
    void Float(const char* name, float& v) override;
    void Double(const char* name, double& v) override;
    void String(const char* name, std::string& v) override;
    void Floats(const char* name, float* v, int count) override;
    void Rotation(const char* name, Quat& v) override;
    void Enum(const char* name, int& v, const char* const* names, int count) override;
    void Mask(const char* name, uint32_t& bits) override;
    void Reference(const char* name, RefBase& ref, const RefBinding& binding) override;
    void Asset(const char* name, AssetSlot& slot) override;
    void List(const char* name, ListAccess& list) override;
    void Struct(const char* name, void* object, void (*visitFields)(void*, FieldVisitor&)) override;

    /// A float as the shortest decimal that reads back as the same float.
    static nlohmann::json Number(float f);

private:
    void Put(const char* name, nlohmann::json value);

    nlohmann::json* out_;
    nlohmann::json* element_ = nullptr; // the list element being written
    FieldEncoder& encoder_;
};

/// The fields of what `visitFields` visits as a JSON object (the typed form is below).
nlohmann::json WriteFieldsOf(void* target, void (*visitFields)(void*, FieldVisitor&), FieldEncoder& encoder);

/// The fields of `target` as a JSON object. (`Json` only defers the complete type to the caller,
/// which includes the full JSON header; this one needs no more than json_fwd.)
template <class T, class Json = nlohmann::json> Json WriteFields(T& target, FieldEncoder& encoder) {
    return WriteFieldsOf(
        &target, [](void* t, FieldVisitor& v) { static_cast<T*>(t)->Fields(v); }, encoder);
}

} // namespace engine
