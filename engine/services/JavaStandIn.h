#pragma once
// The desktop side of the Android object bridge: a native stand-in for one object of an
// Android-side class. A stand-in declares its methods with their signatures (name, argument types,
// result type; overloads differ by arguments); the bridge calls only a method whose signature
// matches the call exactly and logs an error otherwise, so a wrong call does nothing.
#include "engine/services/JavaValue.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class JavaStandIn {
public:
    using Body = std::function<JavaValue(std::span<const JavaValue> args)>;

    explicit JavaStandIn(std::string className) : className_(std::move(className)) {}
    virtual ~JavaStandIn() = default;
    JavaStandIn(const JavaStandIn&) = delete;
    JavaStandIn& operator=(const JavaStandIn&) = delete;

    const std::string& ClassName() const { return className_; }

    /// Calls the method matching name, argument types and result type. A mismatch, or an
    /// exception thrown by the body, is a logged error and gives null.
    JavaValue Invoke(std::string_view method, std::span<const JavaValue> args, JavaType result);
    /// Frame tick for stand-ins that act over time; the bridge forwards AndroidBridge::Update.
    virtual void Update(double /*realSecondsElapsed*/) {}

protected:
    /// The body receives arguments already checked against `params`.
    void DefineMethod(std::string name, std::vector<JavaType> params, JavaType result, Body body);

private:
    struct Method {
        std::string name;
        std::vector<JavaType> params;
        JavaType result;
        Body body;
    };
    std::string className_;
    std::vector<Method> methods_;
};

} // namespace engine
