#pragma once
// UiEvent<Args...>: the event of a button's click (no argument), a toggle's change (bool) or an
// input field's end of editing (std::string). It holds two kinds of listeners:
//  - calls wired in scene data (`calls`): a named method on a referenced component, with a
//    constant argument or the event's value (see MethodRegistry);
//  - listeners added by code (`+=`, `-=`, AddListener/RemoveListener, engine::Bind handlers).
// Invoke runs the wired calls in order, then the code listeners in subscription order, each
// inside the dispatcher's guard. Adding or removing a listener while the event runs takes effect
// from the next invocation.
#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/ui/MethodRegistry.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {

/// What a wired call passes to its method.
enum class UiCallArgument {
    EventValue, ///< the event's own value (nothing for a click)
    None,       ///< no argument
    Int,
    Float,
    Bool,
    String,
};
template <> struct EnumNames<UiCallArgument> {
    static constexpr const char* const names[] = {"EventValue", "None", "Int", "Float", "Bool", "String"};
    static constexpr int count = 6;
};

/// One call wired in scene data.
struct UiCall {
    Ref<Component> target; ///< the component (or any component of the object) to call
    std::string component; ///< registered type name to pick on the target's object; empty: any with the method
    std::string method;    ///< name registered with MethodRegistry
    UiCallArgument argument = UiCallArgument::EventValue;
    int intValue = 0;
    float floatValue = 0;
    bool boolValue = false;
    std::string stringValue;

    void Fields(FieldVisitor& v);
    /// Resolves the target and calls the method; a missing target or method is a logged error.
    /// `owner` names the event's component in the log.
    void Invoke(const Component* owner, const MethodArgument& eventValue) const;
};

template <class... Args> class UiEvent {
public:
    using HandlerType = Handler<Args...>;

    std::vector<UiCall> calls; ///< wired in scene data

    void operator+=(HandlerType h) { AddListener(std::move(h)); }
    void operator-=(const HandlerType& h) { RemoveListener(h); }
    void AddListener(HandlerType h) { listeners_.Subscribe(std::move(h)); }
    /// Removes the most recent equal listener (same receiver and method, or same token).
    void RemoveListener(const HandlerType& h) { listeners_.Unsubscribe(h); }
    /// Adds a callable; returns a token for Remove.
    template <class F> uint64_t Add(F&& f) { return listeners_.Add(std::forward<F>(f)); }
    void Remove(uint64_t token) { listeners_.Remove(token); }
    void RemoveAllListeners() { listeners_.UnsubscribeAll(); }
    size_t ListenerCount() const { return listeners_.Count(); }

    /// Runs the wired calls, then the listeners. `owner` names the event's component in the log.
    void Invoke(const Component* owner, Args... args) {
        if (!calls.empty()) {
            MethodArgument value = EventValue(args...);
            for (const UiCall& c : calls) c.Invoke(owner, value);
        }
        listeners_.ForEach([&](const HandlerType& h) { World::Guarded(owner, "UI event", [&] { h(args...); }); });
    }

    void Fields(FieldVisitor& v) { v("calls", calls); }

private:
    static MethodArgument EventValue() { return std::monostate{}; }
    template <class A> static MethodArgument EventValue(const A& a) { return MethodArgument(a); }

    Event<Args...> listeners_;
};

} // namespace engine
