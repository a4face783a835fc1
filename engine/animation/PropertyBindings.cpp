/*
 * Keeps a process-wide map from property name to the functions that find, read and write it, and
 * enters the Transform properties during static initialisation. Those go through the header's
 * templated overload, which wraps typed lambdas and ends in the Register here; Find then hands out
 * pointers into the map.
 */
#include "engine/animation/PropertyBindings.h"

#include "engine/core/Transform.h"

#include <cassert>
#include <map>

namespace engine {
namespace {
std::map<std::string, PropertyBinder, std::less<>>& Table() {
    // Built on first use, so static initialisers in other source files can register before this
    // one has run.
    static std::map<std::string, PropertyBinder, std::less<>> table;
    return table;
}

const bool g_transformProperties = [] {
    PropertyBindings::Register<Transform>(
        "Transform.localPosition", 3, [](Transform& t, float* o) { *reinterpret_cast<Vec3*>(o) = t.LocalPosition(); },
        [](Transform& t, const float* i) {
            t.SetLocalPosition({i[0], i[1], i[2]});
        });
    PropertyBindings::Register<Transform>(
        "Transform.localEulerAngles", 3,
        [](Transform& t, float* o) { *reinterpret_cast<Vec3*>(o) = t.LocalEulerAngles(); },
        [](Transform& t, const float* i) {
            t.SetLocalEulerAngles({i[0], i[1], i[2]});
        });
    PropertyBindings::Register<Transform>(
        "Transform.localScale", 3, [](Transform& t, float* o) { *reinterpret_cast<Vec3*>(o) = t.LocalScale(); },
        [](Transform& t, const float* i) {
            t.SetLocalScale({i[0], i[1], i[2]});
        });
    return true;
}();
} // namespace

bool PropertyBindings::Register(std::string name, PropertyBinder binder) {
    assert(binder.count >= 1 && binder.count <= 4 && binder.find && binder.read && binder.write);
    Table()[std::move(name)] = std::move(binder);
    return true;
}

const PropertyBinder* PropertyBindings::Find(std::string_view name) {
    auto& t = Table();
    auto it = t.find(name);
    // Map nodes stay put, so the pointer survives later registrations.
    return it == t.end() ? nullptr : &it->second;
}

} // namespace engine
