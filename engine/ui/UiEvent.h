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
    EventValue,  ///< the event's own value (nothing for a click)
    None,        ///< no argument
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
    Ref<Component> target;   ///< the component (or any component of the object) to call
    std::string component;   ///< registered type name to pick on the target's object; empty: any with the method
    std::string method;      ///< name registered with MethodRegistry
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

    std::vector<UiCall> calls;  ///< wired in scene data

    void operator+=(HandlerType h) { AddListener(std::move(h)); }
    void operator-=(const HandlerType& h) { RemoveListener(h); }
    void AddListener(HandlerType h) {
        if (raising_ > 0) {
            pending_.push_back({true, std::move(h)});
            return;
        }
        listeners_.push_back(std::move(h));
    }
    /// Removes the most recent equal listener (same receiver and method, or same token).
    void RemoveListener(const HandlerType& h) {
        if (raising_ > 0) {
            pending_.push_back({false, h});
            return;
        }
        for (size_t i = listeners_.size(); i-- > 0;)
            if (listeners_[i] == h) {
                listeners_.erase(listeners_.begin() + static_cast<long>(i));
                return;
            }
    }
    /// Adds a callable; returns a token for Remove.
    template <class F> uint64_t Add(F&& f) {
        HandlerType h(std::forward<F>(f));
        uint64_t token = h.Token();
        AddListener(std::move(h));
        return token;
    }
    void Remove(uint64_t token) {
        for (auto& h : listeners_)
            if (h.Token() == token) return RemoveListener(HandlerType(h));
    }
    void RemoveAllListeners() {
        if (raising_ > 0) {
            for (auto& h : listeners_) pending_.push_back({false, h});
            return;
        }
        listeners_.clear();
    }
    size_t ListenerCount() const { return listeners_.size(); }

    /// Runs the wired calls, then the listeners. `owner` names the event's component in the log.
    void Invoke(const Component* owner, Args... args) {
        if (!calls.empty()) {
            MethodArgument value = EventValue(args...);
            for (const UiCall& c : calls) c.Invoke(owner, value);
        }
        if (listeners_.empty()) return;
        struct Depth {
            UiEvent* e;
            ~Depth() {
                if (--e->raising_ == 0 && !e->pending_.empty()) e->ApplyPending();
            }
        } depth{this};
        ++raising_;
        size_t n = listeners_.size();
        for (size_t i = 0; i < n; ++i) World::Guarded(owner, "UI event", [&] { listeners_[i](args...); });
    }

    void Fields(FieldVisitor& v) { v("calls", calls); }

private:
    static MethodArgument EventValue() { return std::monostate{}; }
    template <class A> static MethodArgument EventValue(const A& a) { return MethodArgument(a); }

    struct Op {
        bool add;
        HandlerType handler;
    };
    void ApplyPending() {
        std::vector<Op> ops;
        ops.swap(pending_);
        for (auto& op : ops) {
            if (op.add)
                listeners_.push_back(std::move(op.handler));
            else
                RemoveListener(op.handler);
        }
    }
    std::vector<HandlerType> listeners_;
    std::vector<Op> pending_;
    int raising_ = 0;
};

} // namespace engine
