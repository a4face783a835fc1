#pragma once
// Animation-event methods. A component type lists, next to its fields, the methods that animation
// clips call by name:
//
//   void Events(engine::EventMethods& e) override {
//       e("Shoot", &CharacterAnimator::Shoot);   // void Shoot()
//       e("Hit", &MeleeEnemy::Hit);              // or void Hit(const engine::AnimationEvent&)
//   }
//
// The animator calls an event's name on every enabled component of its object that lists it (see
// docs/animation.md). The list belongs to the type: it is read once per type, from the first
// instance asked, so it must not depend on the instance's state. A derived type that lists a name
// its base lists replaces the base's method.
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Component;
struct AnimationEvent;

class EventMethods {
public:
    using Call = std::function<void(Component&, const AnimationEvent&)>;

    template <class T> void operator()(const char* name, void (T::*method)()) {
        static_assert(std::is_base_of_v<Component, T>, "event methods belong to components");
        Add(name, [method](Component& c, const AnimationEvent&) { (static_cast<T&>(c).*method)(); });
    }
    template <class T> void operator()(const char* name, void (T::*method)(const AnimationEvent&)) {
        static_assert(std::is_base_of_v<Component, T>, "event methods belong to components");
        Add(name, [method](Component& c, const AnimationEvent& e) { (static_cast<T&>(c).*method)(e); });
    }

    /// The method listed under `name`, or null.
    const Call* Find(std::string_view name) const;

    /// The listed names, in listing order (tools check them against the clips' events).
    std::vector<std::string_view> Names() const {
        std::vector<std::string_view> names;
        for (const Method& m : methods_) names.push_back(m.name);
        return names;
    }
    /// The list of the component's dynamic type (built on first use, then shared).
    static const EventMethods& Of(Component& component);

private:
    struct Method {
        std::string name;
        Call call;
    };
    void Add(const char* name, Call call);
    std::vector<Method> methods_;
};

} // namespace engine
