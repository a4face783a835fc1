/*
 * Looks up constructors by class name and argument types, builds the native objects and ticks
 * those still in use. Calls go through one registry, which fills in the built-in classes on first
 * access and again after a reset. Objects belong to their callers: the registry holds weak
 * references for the tick, except for the activity, which it keeps itself.
 */
#include "engine/services/AndroidBridge.h"

#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/services/JavaStandIn.h"
#include "engine/services/VibrateControllerStandIn.h"

#include <exception>
#include <map>

namespace engine {
namespace {
struct Constructor {
    std::vector<JavaType> params;
    AndroidBridge::Factory factory;
};

// The activity has no methods the game calls; it is passed to other classes' constructors.
class ActivityStandIn : public JavaStandIn {
public:
    ActivityStandIn() : JavaStandIn(AndroidBridge::kActivityClass) {}
};

struct Registry {
    std::map<std::string, std::vector<Constructor>, std::less<>> classes;
    // Weak, so being listed for the tick does not keep a released object alive.
    std::vector<std::weak_ptr<JavaStandIn>> live;
    JavaObjectRef activity;
    bool builtInsAdded = false;
};

Registry& State() {
    static Registry registry;
    if (!registry.builtInsAdded) {
        // Set before registering: a registration that goes through RegisterClass calls State
        // again, and with the flag still false that would recurse without end.
        registry.builtInsAdded = true;
        registry.classes[AndroidBridge::kActivityClass].push_back(
            {{}, [](std::span<const JavaValue>) -> JavaObjectRef { return std::make_shared<ActivityStandIn>(); }});
        VibrateControllerStandIn::Register();
    }
    return registry;
}

const bool g_reset = ResetRegistry::Add([] {
    // The fresh registry has builtInsAdded false, so the next State call adds the built-in classes
    // again.
    State() = Registry{};
    VibrateControllerStandIn::ResetDevice();
});

// Types must agree one by one, with no widening from Int to Long; a null argument, typed Void,
// fits a nullable parameter.
bool Matches(const std::vector<JavaType>& params, std::span<const JavaValue> args) {
    if (params.size() != args.size()) return false;
    for (size_t i = 0; i < args.size(); ++i) {
        JavaType t = TypeOf(args[i]);
        if (t != params[i] && !(t == JavaType::Void && IsNullable(params[i]))) return false;
    }
    return true;
}
} // namespace

void AndroidBridge::RegisterClass(std::string className, std::vector<JavaType> constructorParams, Factory factory) {
    (void)g_reset;
    State().classes[std::move(className)].push_back({std::move(constructorParams), std::move(factory)});
}

bool AndroidBridge::IsClassKnown(std::string_view className) {
    return State().classes.find(className) != State().classes.end();
}

JavaObject AndroidBridge::CurrentActivity() {
    Registry& r = State();
    if (!r.activity) r.activity = Construct(kActivityClass, {});
    return JavaObject(r.activity);
}

JavaObjectRef AndroidBridge::Construct(std::string_view className, std::span<const JavaValue> args) {
    Registry& r = State();
    auto it = r.classes.find(className);
    if (it == r.classes.end()) {
        Log::Error("Android bridge: class {} not found", className);
        return nullptr;
    }
    // Constructors are tried in registration order and the first match is final: if its factory
    // throws or returns null, no later one is tried.
    for (const Constructor& c : it->second) {
        if (!Matches(c.params, args)) continue;
        JavaObjectRef made;
        try {
            made = c.factory(args);
        } catch (const std::exception& e) {
            Log::Error("Android bridge: constructing {} threw: {}", className, e.what());
            return nullptr;
        }
        if (!made) {
            Log::Error("Android bridge: constructing {} failed", className);
            return nullptr;
        }
        r.live.push_back(made);
        return made;
    }
    std::vector<JavaType> given;
    for (const JavaValue& a : args) given.push_back(TypeOf(a));
    Log::Error("Android bridge: {} has no constructor {}", className, DescribeArguments(given));
    return nullptr;
}

void AndroidBridge::Update(double realSecondsElapsed) {
    auto& live = State().live;
    std::erase_if(live, [](const std::weak_ptr<JavaStandIn>& w) { return w.expired(); });
    // Copy first: a stand-in's tick may construct objects.
    std::vector<JavaObjectRef> ticking;
    for (auto& w : live)
        if (auto s = w.lock()) ticking.push_back(std::move(s));
    // The strong references keep each object alive through its tick, even if another one releases
    // it; objects made during this loop first tick on the next Update.
    for (auto& s : ticking) s->Update(realSecondsElapsed);
}

} // namespace engine
