#pragma once
// Reads serialized fields (see engine/core/Fields.h) from a JSON object. A field missing from the
// object keeps its default; a value of the wrong type stops the read with one error naming the
// field ("field 'stats.speed': expected a number, got \"fast\""). Keys that name no field are
// collected so the caller can warn about typos.
//
//   vectors [x, y, z]   colours [r, g, b, a] or [r, g, b] or "#rrggbb[aa]"
//   rotations: Euler degrees [x, y, z] or a quaternion [x, y, z, w]
//   enums: the integer or, when EnumNames<E> is specialised, the name
//   layer masks: a number or a list of layer names (or indices)
//   references and assets: see FieldCodec.h;  lists: arrays;  nested structs: objects
#include "engine/scene/FieldCodec.h"

#include <string>
#include <vector>

namespace engine {

class JsonFieldReader final : public FieldVisitor {
public:
    JsonFieldReader(const nlohmann::json& fields, FieldDecoder& decoder);

    /// Reads every field of `target` (anything with `Fields(FieldVisitor&)`); false on the first error.
    template <class T> bool Read(T& target) {
        if (!BeginObject()) return false;
        target.Fields(*this);
        EndObject();
        return ok_;
    }

    bool Ok() const { return ok_; }
    const std::string& Error() const { return error_; }
    /// Keys of the JSON that no field read ("stats.sped").
    const std::vector<std::string>& UnknownFields() const { return unknown_; }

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

private:
    struct Level {
        const nlohmann::json* object;
        std::string path; // "" at the top, "stats", "waypoints[2]"
        std::vector<std::string> visited;
    };
    bool BeginObject();
    void EndObject();
    /// The value of field `name` at the current level (the list element when `name` is ""), or null.
    const nlohmann::json* Find(const char* name);
    std::string PathOf(const char* name) const;
    void Fail(const char* name, const std::string& what);
    void WrongType(const char* name, const char* expected, const nlohmann::json& got);
    /// False for a non-number; a number beyond the float range also fails the read, saying so.
    bool ReadFloat(const char* name, const nlohmann::json& j, float& out);

    const nlohmann::json& root_;
    FieldDecoder& decoder_;
    std::vector<Level> levels_;
    const nlohmann::json* element_ = nullptr; // the list element being read
    std::string elementPath_;
    bool ok_ = true;
    std::string error_;
    std::vector<std::string> unknown_;
};

} // namespace engine
