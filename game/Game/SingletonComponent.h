#pragma once
// SingletonComponent<T>: base of the long-lived scene managers. One static slot per concrete T,
// read through Instance(). The first component of a type to be created takes the slot; a later one
// is destroyed (the component only, not its object) and the first one stays.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/World.h"

template <class T> class SingletonComponent : public engine::Component {
public:
    /// The registered component, or null before creation and after its destruction.
    static T* Instance() {
        (void)resetRegistered;
        return instance.Get();
    }

    /// Registers as the instance; a subclass extending it calls this first.
    void OnCreate() override { SetInstance(static_cast<T*>(this)); }
    /// Empties the slot. A rejected duplicate leaves the slot to the component that holds it.
    void OnDestroy() override {
        if (IsInstance()) SetInstance(nullptr);
    }

protected:
    /// The slot rule: null empties it; an empty slot takes the candidate; a different candidate is
    /// destroyed and the slot keeps its first component; the holder itself changes nothing.
    static void SetInstance(T* candidate) {
        (void)resetRegistered;
        if (candidate == nullptr) {
            instance = nullptr;
        } else if (!instance) {
            instance = candidate;
        } else if (instance.Get() != candidate) {
            engine::World::Get().Destroy(*candidate);
        }
    }
    /// Whether this component holds the slot (false for a rejected duplicate).
    bool IsInstance() const { return instance.Get() == static_cast<const T*>(this); }

private:
    static inline engine::Ref<T> instance;
    static inline const bool resetRegistered = engine::ResetRegistry::Add([] { instance = nullptr; });
};
