#pragma once
// The component type registry: scene files name component types by their registered names
// ("Ostrane.Runtime.CharacterSystem.Character"); the registry makes instances by name and names
// instances by type. Register a type once, in its .cpp:
//
//   ENGINE_REGISTER_COMPONENT(Ostrane::Runtime::CharacterSystem::Character,
//                             "Ostrane.Runtime.CharacterSystem.Character")
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class Component;

class TypeRegistry {
public:
    using Factory = std::unique_ptr<Component> (*)();

    static bool Register(std::string_view name, std::type_index type, Factory factory);
    /// New instance of the named type, or null when unknown.
    static std::unique_ptr<Component> Create(std::string_view name);
    static bool Has(std::string_view name);
    /// Registered name of the component's dynamic type, or its demangled C++ name.
    static const char* NameOf(const Component& component);
    static const char* NameOf(std::type_index type);
    static std::vector<std::string> Names();
};

} // namespace engine

#define ENGINE_REGISTER_COMPONENT_CAT2(a, b) a##b
#define ENGINE_REGISTER_COMPONENT_CAT(a, b) ENGINE_REGISTER_COMPONENT_CAT2(a, b)
#define ENGINE_REGISTER_COMPONENT(Type, Name)                                                                     \
    namespace {                                                                                                   \
    const bool ENGINE_REGISTER_COMPONENT_CAT(registered_component_, __LINE__) = ::engine::TypeRegistry::Register( \
        Name, typeid(Type), []() -> std::unique_ptr<::engine::Component> { return std::make_unique<Type>(); });   \
    }
