/*
 * Maps registered names to component factories and C++ types back to names, using two shared
 * tables that Register fills together. Create looks up by name; NameOf looks up by type and, given
 * a component, falls back to the demangled type name. The tables are built on first use, so
 * registrations made during static initialisation work in any order.
 */
#include "engine/core/TypeRegistry.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"

#include <map>
#include <unordered_map>

namespace engine {
namespace {
struct Entry {
    std::string name;
    TypeRegistry::Factory factory;
};
struct Tables {
    std::map<std::string, Entry, std::less<>> byName;
    std::unordered_map<std::type_index, std::string> byType;
};
Tables& T() {
    static Tables t;
    return t;
}
} // namespace

bool TypeRegistry::Register(std::string_view name, std::type_index type, Factory factory) {
    auto& t = T();
    std::string n(name);
    // Registering a name again replaces its factory.
    t.byName[n] = {n, factory};
    t.byType[type] = n;
    return true;
}

std::unique_ptr<Component> TypeRegistry::Create(std::string_view name) {
    auto& t = T();
    auto it = t.byName.find(name);
    if (it == t.byName.end()) return nullptr;
    return it->second.factory();
}

bool TypeRegistry::Has(std::string_view name) { return T().byName.count(name) > 0; }

const char* TypeRegistry::NameOf(std::type_index type) {
    auto& t = T();
    auto it = t.byType.find(type);
    // Points into the stored string, so it holds until that type is registered again.
    if (it != t.byType.end()) return it->second.c_str();
    return nullptr;
}

const char* TypeRegistry::NameOf(const Component& c) {
    if (const char* n = NameOf(std::type_index(typeid(c)))) return n;
    return DemangledTypeName(typeid(c));
}

std::vector<std::string> TypeRegistry::Names() {
    std::vector<std::string> out;
    for (auto& [k, v] : T().byName) out.push_back(k);
    return out;
}

} // namespace engine
