/*
 * Stores callable methods by name, with one entry per component type under each name. Invoke looks
 * up the entry that fits the component, converts the argument to the parameter's type and runs the
 * call through World::Guarded. A failed lookup or conversion is logged and returns false before
 * anything is called.
 */
#include "engine/ui/MethodRegistry.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {
// Registrations are code, not state: they are made by static initialisers and never reset.
std::unordered_map<std::string, std::vector<MethodInfo>>& Table() {
    // A function-local static is built on first use, so static initialisers in other source files
    // can register whatever order they run in.
    static std::unordered_map<std::string, std::vector<MethodInfo>> table;
    return table;
}

// Indexed by MethodArgument::index(), so the order must match the variant's alternatives.
const char* const kParameterNames[] = {"nothing", "int", "float", "bool", "string"};

// Converts `a` to the parameter at `index`; false when it cannot.
bool Convert(const MethodArgument& a, int index, MethodArgument& out) {
    if (static_cast<int>(a.index()) == index) {
        out = a;
        return true;
    }
    if (index == 0) {
        out = std::monostate{};
        return true; // a constant given to a method without parameters is dropped
    }
    if (std::holds_alternative<std::monostate>(a)) {
        switch (index) {
        case 1: out = 0; return true;
        case 2: out = 0.0f; return true;
        case 3: out = false; return true;
        default: out = std::string(); return true;
        }
    }
    if (index == 2 && std::holds_alternative<int>(a)) {
        out = static_cast<float>(std::get<int>(a));
        return true;
    }
    if (index == 1 && std::holds_alternative<float>(a)) {
        // The cast drops the fraction: 2.9f becomes 2 and -2.9f becomes -2.
        out = static_cast<int>(std::get<float>(a));
        return true;
    }
    // Other pairs are refused, for example an int for a bool parameter or a bool for an int one.
    return false;
}
} // namespace

bool MethodRegistry::Add(MethodInfo info) {
    auto& list = Table()[info.name];
    for (auto& m : list)
        if (m.type == info.type) {
            m = std::move(info); // registering twice keeps the last
            return true;
        }
    list.push_back(std::move(info));
    return true;
}

const MethodInfo* MethodRegistry::Find(const Component& component, std::string_view name) {
    auto& table = Table();
    auto it = table.find(std::string(name));
    if (it == table.end()) return nullptr;
    const std::type_index exact(typeid(component));
    const MethodInfo* base = nullptr;
    for (const MethodInfo& m : it->second) {
        if (m.type == exact) return &m;
        // Remembers the first accepting base but goes on looking, since an exact match may come
        // later in the list. Between several bases, list order decides.
        if (!base && m.accepts(component)) base = &m;
    }
    return base;
}

bool MethodRegistry::Invoke(Component& component, std::string_view name, const MethodArgument& argument) {
    const MethodInfo* m = Find(component, name);
    if (!m) {
        Log::Error("{} on '{}' has no callable method '{}'", component.TypeName(), component.Owner().Name(), name);
        return false;
    }
    MethodArgument converted;
    if (!Convert(argument, m->parameter, converted)) {
        Log::Error("{}.{} on '{}' takes {}, not {}", component.TypeName(), name, component.Owner().Name(),
                   kParameterNames[m->parameter], kParameterNames[argument.index()]);
        return false;
    }
    return World::Guarded(&component, m->name.c_str(), [&] { m->call(component, converted); });
}

} // namespace engine
