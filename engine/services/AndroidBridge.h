#pragma once
// The Android object bridge's registry of classes. On desktop every Android-side class the game
// uses has a registered native stand-in (JavaStandIn); constructing a JavaObject of a class finds
// the constructor whose argument types match and makes the stand-in. Built in: the current
// activity ("android.app.Activity") and the vibration class (VibrateControllerStandIn).
//
// Host: call Update(realSecondsElapsed) every frame; stand-ins that act over time (the vibration
// patterns played as controller rumble) advance there. Process-wide, main thread; a reset restores
// the built-in classes only.
#include "engine/services/JavaObject.h"
#include "engine/services/JavaValue.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AndroidBridge {
public:
    static constexpr const char* kActivityClass = "android.app.Activity";
    using Factory = std::function<JavaObjectRef(std::span<const JavaValue> args)>;

    /// Adds a constructor of `className` (classes may have several, told apart by their arguments).
    static void RegisterClass(std::string className, std::vector<JavaType> constructorParams, Factory factory);
    static bool IsClassKnown(std::string_view className);
    /// The activity the game runs in; the same object on every call.
    static JavaObject CurrentActivity();
    /// Makes an object, or logs why not and returns null.
    static JavaObjectRef Construct(std::string_view className, std::span<const JavaValue> args);
    /// Frame tick, forwarded to every live stand-in.
    static void Update(double realSecondsElapsed);
};

} // namespace engine
