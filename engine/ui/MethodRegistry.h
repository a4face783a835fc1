#pragma once
// Methods that scene data may call by name: a button's click, a toggle's change or an input
// field's end of editing can call "Method" on a referenced component, with a constant argument or
// the event's own value. A component type lists its callable methods once, in its .cpp:
//
//   ENGINE_REGISTER_METHOD(Window_Result, "GoToGamePlay", &Window_Result::GoToGamePlay)
//
// or, for a private method, inside the class body:
//
//   ENGINE_REGISTER_METHOD_IN_CLASS(Window_Result, "GoToGamePlay", &Window_Result::GoToGamePlay)
//
// Methods take no argument or one int, float, bool or std::string (by value or const reference);
// their result is ignored. A method registered on a base type is found on derived types too.
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <variant>

namespace engine {

class Component;

/// A call's argument: none, or one of the parameter types methods may take.
using MethodArgument = std::variant<std::monostate, int, float, bool, std::string>;

/// Index into MethodArgument of a parameter type (0 for no parameter).
template <class P> constexpr int MethodParameterIndex() {
    using D = std::remove_cvref_t<P>;
    if constexpr (std::is_same_v<D, int>)
        return 1;
    else if constexpr (std::is_same_v<D, float>)
        return 2;
    else if constexpr (std::is_same_v<D, bool>)
        return 3;
    else if constexpr (std::is_same_v<D, std::string>)
        return 4;
    else
        static_assert(sizeof(P) == 0, "callable methods take int, float, bool or std::string");
}

struct MethodInfo {
    std::string name;
    std::type_index type;
    int parameter; ///< MethodArgument index of the parameter, 0 for none
    bool (*accepts)(const Component&);
    std::function<void(Component&, const MethodArgument&)> call;
};

class MethodRegistry {
public:
    template <class T, class R> static bool Register(const char* name, R (T::*method)()) {
        return Add({name, typeid(T), 0, &Accepts<T>,
                    [method](Component& c, const MethodArgument&) { (static_cast<T&>(c).*method)(); }});
    }
    template <class T, class R, class P> static bool Register(const char* name, R (T::*method)(P)) {
        constexpr int index = MethodParameterIndex<P>();
        return Add({name, typeid(T), index, &Accepts<T>, [method](Component& c, const MethodArgument& a) {
                        (static_cast<T&>(c).*method)(std::get<index>(a));
                    }});
    }

    /// The method of that name callable on `component` (its exact type first, then bases), or null.
    static const MethodInfo* Find(const Component& component, std::string_view name);
    /// Calls the method with `argument` converted to its parameter (int and float convert into
    /// each other; a missing argument passes 0, false or ""). Unknown methods and arguments that
    /// do not convert are logged errors and call nothing. Runs inside the dispatcher's guard.
    static bool Invoke(Component& component, std::string_view name, const MethodArgument& argument);

private:
    template <class T> static bool Accepts(const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }
    static bool Add(MethodInfo info);
};

} // namespace engine

#define ENGINE_REGISTER_METHOD_CAT2(a, b) a##b
#define ENGINE_REGISTER_METHOD_CAT(a, b) ENGINE_REGISTER_METHOD_CAT2(a, b)
#define ENGINE_REGISTER_METHOD(Type, Name, Method)                                                            \
    namespace {                                                                                               \
    const bool ENGINE_REGISTER_METHOD_CAT(registered_method_,                                                 \
                                          __LINE__) = ::engine::MethodRegistry::Register<Type>(Name, Method); \
    }
#define ENGINE_REGISTER_METHOD_IN_CLASS(Type, Name, Method)                            \
    static inline const bool ENGINE_REGISTER_METHOD_CAT(registeredMethod_, __LINE__) = \
        ::engine::MethodRegistry::Register<Type>(Name, Method);
