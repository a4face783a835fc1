#pragma once
// PropertyBindings: the registry of generic properties that clips may animate besides bone
// transforms. A clip's property track names a registered property ("Graphic.alpha") and a path to
// the object carrying it; the animator finds the component once at bind time, reads its value
// there as the rest value, and writes the blended value after every evaluation. Modules register
// their properties from a static initialiser (the UI module registers rect transforms and graphics):
//
//   const bool registered = engine::PropertyBindings::Register<MyGraphic>("Graphic.alpha", 1,
//       [](MyGraphic& g, float* out) { out[0] = g.color.a; },
//       [](MyGraphic& g, const float* in) { g.color.a = in[0]; });
//
// Built in: "Transform.localPosition", "Transform.localEulerAngles", "Transform.localScale".
#include "engine/core/SceneObject.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

struct PropertyBinder {
    int count = 0; ///< floats per value, 1 to 4
    std::function<Component*(SceneObject&)> find;
    std::function<void(Component&, float*)> read;
    std::function<void(Component&, const float*)> write;
};

class PropertyBindings {
public:
    /// Registers (or replaces) a property. Registrations are process-wide and never reset.
    static bool Register(std::string name, PropertyBinder binder);
    /// The binder of a property, or null when none is registered under that name.
    static const PropertyBinder* Find(std::string_view name);

    /// A property of the first component of type T on the object.
    template <class T, class Read, class Write>
    static bool Register(std::string name, int count, Read read, Write write) {
        PropertyBinder b;
        b.count = count;
        b.find = [](SceneObject& o) -> Component* { return o.GetComponent<T>(); };
        b.read = [read](Component& c, float* out) { read(static_cast<T&>(c), out); };
        b.write = [write](Component& c, const float* in) { write(static_cast<T&>(c), in); };
        return Register(std::move(name), std::move(b));
    }
};

} // namespace engine
