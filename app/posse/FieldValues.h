#pragma once
// The values of a built component's fields that the content rules look at, by field path
// ("attackStateNames[1]", "settings.mask"): texts, layer masks and what each reference points at.
#include "engine/core/Fields.h"

#include <map>
#include <string>
#include <vector>

namespace engine {
class Component;
class Object;
} // namespace engine

namespace posse {

struct FieldValues final : engine::FieldVisitor {
    std::vector<std::pair<std::string, std::string>> texts; ///< in field order
    std::map<std::string, uint32_t> masks;
    std::map<std::string, engine::Object*> references; ///< null when unset or gone

    static FieldValues Of(engine::Component& component);

    void Bool(const char*, bool&) override {}
    void Int(const char*, int&) override {}
    void Int64(const char*, int64_t&) override {}
    void Float(const char*, float&) override {}
    void Double(const char*, double&) override {}
    void Floats(const char*, float*, int) override {}
    void Rotation(const char*, engine::Quat&) override {}
    void Enum(const char*, int&, const char* const*, int) override {}
    void Asset(const char*, engine::AssetSlot&) override {}
    void String(const char* n, std::string& v) override { texts.emplace_back(prefix_ + n, v); }
    void Mask(const char* n, uint32_t& bits) override { masks[prefix_ + n] = bits; }
    void Reference(const char* n, engine::RefBase& ref, const engine::RefBinding&) override;
    void List(const char* n, engine::ListAccess& list) override;
    void Struct(const char* n, void* object, void (*visitFields)(void*, engine::FieldVisitor&)) override;

private:
    std::string prefix_;
};

} // namespace posse
