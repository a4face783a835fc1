#pragma once
// Event<Args...>: a multicast list of handlers called synchronously in subscription order.
// A handler bound to (receiver, member function) equals another built from the same pair, so
//   onDeath += engine::Bind(this, &Enemy::HandleDeath);
//   onDeath -= engine::Bind(this, &Enemy::HandleDeath);
// works. Subscribing or unsubscribing during a raise takes effect from the next raise. A raise with
// no subscribers does nothing. Lambdas subscribe with `Add` and leave with the token it returns.
// A handler bound to an engine object (a component) holds its handle, not only its address: once
// the receiver is destroyed the handler is skipped and dropped, never called on freed memory, even
// if the receiver never unsubscribed from a process-wide event.
#include "engine/core/Object.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

template <class... Args> class Handler {
public:
    Handler() = default;
    /// A free-standing callable; equal only to itself (compare by token).
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Handler>>> explicit Handler(F&& f)
        : fn_(std::forward<F>(f)), token_(NextToken()) {}

    template <class R, class M> static Handler Member(R* receiver, M method) {
        Handler h;
        h.fn_ = [receiver, method](Args... a) { (receiver->*method)(a...); };
        h.receiver_ = receiver;
        static_assert(sizeof(M) <= sizeof(h.method_));
        std::memcpy(h.method_, &method, sizeof(M));
        h.Watch(receiver);
        return h;
    }

    void operator()(Args... a) const {
        if (fn_ && ReceiverAlive()) fn_(a...);
    }
    explicit operator bool() const { return static_cast<bool>(fn_); }
    /// False once an engine object receiver is destroyed (the generation check `Ref` uses).
    bool ReceiverAlive() const { return !watched_ || handles::Alive(index_, generation_); }

    friend bool operator==(const Handler& a, const Handler& b) {
        if (a.token_ || b.token_) return a.token_ == b.token_;
        // The handle part keeps a new object at a freed receiver's address from matching its handler.
        return a.receiver_ == b.receiver_ && a.index_ == b.index_ && a.generation_ == b.generation_ &&
               std::memcmp(a.method_, b.method_, sizeof(a.method_)) == 0;
    }
    uint64_t Token() const { return token_; }

private:
    static uint64_t NextToken() {
        static uint64_t next = 0;
        return ++next;
    }
    template <class R> void Watch(R* receiver) {
        const Object* object = nullptr;
        if constexpr (std::is_base_of_v<Object, R>)
            object = receiver;
        else if constexpr (std::is_polymorphic_v<R>)
            object = dynamic_cast<const Object*>(receiver); // an interface of a component
        if (object == nullptr) return;
        watched_ = true;
        index_ = object->HandleIndex();
        generation_ = object->HandleGeneration();
    }
    std::function<void(Args...)> fn_;
    const void* receiver_ = nullptr;
    unsigned char method_[2 * sizeof(void*)] = {};
    uint64_t token_ = 0;
    bool watched_ = false;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

/// Handler for (receiver, member function).
template <class R, class Ret, class... A> Handler<A...> Bind(R* receiver, Ret (R::*method)(A...)) {
    return Handler<A...>::Member(receiver, method);
}

template <class... Args> class Event {
public:
    using HandlerType = Handler<Args...>;

    void operator+=(HandlerType h) { Subscribe(std::move(h)); }
    void operator-=(const HandlerType& h) { Unsubscribe(h); }

    void Subscribe(HandlerType h) {
        if (raising_ > 0) {
            pending_.push_back({true, std::move(h)});
            return;
        }
        handlers_.push_back(std::move(h));
    }
    /// Removes the most recent equal handler; returns whether one was found (or queued).
    bool Unsubscribe(const HandlerType& h) {
        if (raising_ > 0) {
            pending_.push_back({false, h});
            return true;
        }
        for (size_t i = handlers_.size(); i-- > 0;)
            if (handlers_[i] == h) {
                handlers_.erase(handlers_.begin() + static_cast<long>(i));
                return true;
            }
        return false;
    }
    /// Subscribes a callable; returns a token for `Remove`.
    template <class F> uint64_t Add(F&& f) {
        HandlerType h(std::forward<F>(f));
        uint64_t t = h.Token();
        Subscribe(std::move(h));
        return t;
    }
    void Remove(uint64_t token) {
        HandlerType probe;
        for (auto& h : handlers_)
            if (h.Token() == token) probe = h;
        for (auto& p : pending_)
            if (p.add && p.handler.Token() == token) probe = p.handler;
        if (probe) Unsubscribe(probe);
    }

    void Invoke(Args... a) {
        ForEach([&](const HandlerType& h) { h(a...); });
    }
    /// Calls `call(handler)` for each handler, with the raise rules (changes apply next time);
    /// for callers that wrap each handler, e.g. in the dispatcher's guard.
    template <class F> void ForEach(F&& call) {
        if (handlers_.empty()) return;
        struct Depth {
            Event* e;
            ~Depth() {
                if (--e->raising_ != 0) return;
                if (e->sweep_) e->DropDeadReceivers();
                if (!e->pending_.empty()) e->ApplyPending();
            }
        } depth{this};
        ++raising_;
        size_t n = handlers_.size();
        for (size_t i = 0; i < n; ++i) {
            if (!handlers_[i].ReceiverAlive()) {
                sweep_ = true;
                continue;
            }
            call(handlers_[i]);
        }
    }
    void operator()(Args... a) { Invoke(a...); }

    /// Removes every handler (during a raise: from the next raise).
    void UnsubscribeAll() {
        if (raising_ > 0) {
            for (auto& h : handlers_) pending_.push_back({false, h});
            return;
        }
        handlers_.clear();
    }

    /// Live handlers only: one whose receiver is destroyed no longer counts.
    bool HasSubscribers() const { return Count() > 0; }
    size_t Count() const {
        return static_cast<size_t>(
            std::count_if(handlers_.begin(), handlers_.end(), [](const HandlerType& h) { return h.ReceiverAlive(); }));
    }
    void Clear() {
        handlers_.clear();
        pending_.clear();
    }

private:
    struct Op {
        bool add;
        HandlerType handler;
    };
    void DropDeadReceivers() {
        sweep_ = false;
        std::erase_if(handlers_, [](const HandlerType& h) { return !h.ReceiverAlive(); });
    }
    void ApplyPending() {
        std::vector<Op> ops;
        ops.swap(pending_);
        for (auto& op : ops) {
            if (op.add)
                handlers_.push_back(std::move(op.handler));
            else
                Unsubscribe(op.handler);
        }
    }
    std::vector<HandlerType> handlers_;
    std::vector<Op> pending_;
    int raising_ = 0;
    bool sweep_ = false; ///< a raise met a destroyed receiver
};

} // namespace engine
