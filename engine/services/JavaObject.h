#pragma once
// A handle to an object of an Android-side class, reached through the Android object bridge:
// construct one by class name with arguments, call its methods by name with typed arguments and a
// typed result, release it. Arguments are typed by their C++ type: std::int64_t is a Java long,
// std::int32_t (a plain int) a Java int, bool a boolean, std::vector of those the arrays.
//
//     JavaObject vibrator(VibrateControllerStandIn::kClassName, {AndroidBridge::CurrentActivity()});
//     bool has = vibrator.Call<bool>("HasVibrator");
//     vibrator.Call("VibrateWaveform", {std::vector<std::int64_t>{0, 40}, -1});
//     auto support = vibrator.Call<std::optional<std::vector<std::int32_t>>>("EffectSupported");
//
// Failures never throw: an unknown class is a logged error and gives an object whose calls do
// nothing and return empty results; a call whose arguments or result type match no method is a
// logged error and does nothing; calling a released or default-made object is a logged error.
// Results: void, bool, std::int32_t, std::int64_t, std::string, JavaObject, and std::vector of
// int32/int64/bool, also as std::optional<std::vector<...>> to tell a null array from an empty one.
// Main thread.
#include "engine/services/JavaValue.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class JavaObject {
public:
    JavaObject() = default;
    JavaObject(std::string_view className, std::initializer_list<JavaValue> args = {});
    JavaObject(std::string_view className, const std::vector<JavaValue>& args);
    /// Wraps a reference returned by the other side.
    explicit JavaObject(JavaObjectRef ref);

    /// Passes the object as an argument.
    operator JavaValue() const { return JavaValue(ref_); }
    const JavaObjectRef& Ref() const { return ref_; }
    bool IsValid() const { return ref_ != nullptr; }
    const std::string& ClassName() const { return className_; }
    /// Releases the object; later calls are logged errors.
    void Dispose();

    void Call(std::string_view method, std::initializer_list<JavaValue> args = {}) const;
    template <class R> R Call(std::string_view method, std::initializer_list<JavaValue> args = {}) const;

    /// The untyped call behind Call: the result as a value, null when none.
    JavaValue CallValue(std::string_view method, const std::vector<JavaValue>& args, JavaType result) const;

private:
    template <class T> struct ResultOf;
    JavaObjectRef ref_;
    std::string className_;
    bool failedToConstruct_ = false; ///< already reported; calls stay quiet
};

template <> struct JavaObject::ResultOf<bool> { static constexpr JavaType type = JavaType::Boolean; };
template <> struct JavaObject::ResultOf<std::int32_t> { static constexpr JavaType type = JavaType::Int; };
template <> struct JavaObject::ResultOf<std::int64_t> { static constexpr JavaType type = JavaType::Long; };
template <> struct JavaObject::ResultOf<std::string> { static constexpr JavaType type = JavaType::String; };
template <> struct JavaObject::ResultOf<std::vector<std::int32_t>> {
    static constexpr JavaType type = JavaType::IntArray;
};
template <> struct JavaObject::ResultOf<std::vector<std::int64_t>> {
    static constexpr JavaType type = JavaType::LongArray;
};
template <> struct JavaObject::ResultOf<std::vector<bool>> { static constexpr JavaType type = JavaType::BooleanArray; };
template <> struct JavaObject::ResultOf<JavaObject> { static constexpr JavaType type = JavaType::Object; };
template <class T> struct JavaObject::ResultOf<std::optional<T>> {
    static constexpr JavaType type = ResultOf<T>::type;
};

template <class R> R JavaObject::Call(std::string_view method, std::initializer_list<JavaValue> args) const {
    if constexpr (std::is_void_v<R>) {
        Call(method, args);
    } else {
        JavaValue value = CallValue(method, std::vector<JavaValue>(args), ResultOf<R>::type);
        if constexpr (std::is_same_v<R, JavaObject>) {
            auto* ref = std::get_if<JavaObjectRef>(&value);
            return ref ? JavaObject(*ref) : JavaObject();
        } else if constexpr (requires {
                                 typename R::value_type;
                                 R{}.has_value();
                             }) { // std::optional
            auto* v = std::get_if<typename R::value_type>(&value);
            return v ? R(std::move(*v)) : R();
        } else {
            auto* v = std::get_if<R>(&value);
            return v ? std::move(*v) : R{};
        }
    }
}

} // namespace engine
