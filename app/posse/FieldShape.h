#pragma once
// The shape of a component's or data asset's serialized fields, read from its field list: which
// names exist and what kind each is (a plain value, a reference, an asset of some type, a list of
// some element, a nested struct), so a file's JSON can be checked against it before anything is built.
#include "engine/core/Fields.h"

#include <map>
#include <memory>
#include <string>
#include <typeinfo>

namespace posse {

struct FieldShape {
    enum class Kind { Value, Reference, Asset, List, Struct };
    Kind kind = Kind::Value;
    const std::type_info* assetType = nullptr; ///< Asset: the asset type
    std::shared_ptr<FieldShape> element;       ///< List: one element
    std::map<std::string, FieldShape> members; ///< Struct: its fields

    /// The fields of anything with `Fields(FieldVisitor&)` (visited on a throwaway instance).
    template <class T> static std::map<std::string, FieldShape> Of(T& instance);
};

/// Records each visited field's shape by name.
class FieldShapeReader final : public engine::FieldVisitor {
public:
    std::map<std::string, FieldShape> fields;

    void Bool(const char* n, bool&) override { Value(n); }
    void Int(const char* n, int&) override { Value(n); }
    void Int64(const char* n, int64_t&) override { Value(n); }
    void Float(const char* n, float&) override { Value(n); }
    void Double(const char* n, double&) override { Value(n); }
    void String(const char* n, std::string&) override { Value(n); }
    void Floats(const char* n, float*, int) override { Value(n); }
    void Rotation(const char* n, engine::Quat&) override { Value(n); }
    void Enum(const char* n, int&, const char* const*, int) override { Value(n); }
    void Mask(const char* n, uint32_t&) override { Value(n); }
    void Reference(const char* n, engine::RefBase&, const engine::RefBinding&) override;
    void Asset(const char* n, engine::AssetSlot& slot) override;
    void List(const char* n, engine::ListAccess& list) override;
    void Struct(const char* n, void* object, void (*visitFields)(void*, engine::FieldVisitor&)) override;

private:
    void Value(const char* n) { fields[n] = FieldShape{}; }
};

template <class T> std::map<std::string, FieldShape> FieldShape::Of(T& instance) {
    FieldShapeReader reader;
    instance.Fields(reader);
    return std::move(reader.fields);
}

} // namespace posse
