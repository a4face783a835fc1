#pragma once
// StateHook: behaviour attached to controller states by name ("hooks": ["AttackEnd"] in the
// controller file). Every animator makes its own instances from the registry when it binds its
// controller, one per hook name per state. OnStateEnter runs when a state starts playing;
// OnStateExit runs on every way of leaving it: a transition's end, a cross-fade over it once the
// fade completes, a play of another state, or an interrupting cross-fade that drops it. Both run
// inside the dispatcher's guard, named after the animator.
//
//   class AttackEnd : public engine::StateHook {
//       void OnStateExit(engine::Animator& a, const engine::AnimatorStateInfo& s, int layer) override;
//   };
//   ENGINE_REGISTER_STATE_HOOK(AttackEnd, "Ostrane.Runtime.CharacterSystem.AttackEnd")
#include "engine/animation/AnimatorStateInfo.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Animator;

class StateHook {
public:
    virtual ~StateHook() = default;
    virtual void OnStateEnter(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
    virtual void OnStateExit(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
};

class StateHookRegistry {
public:
    using Factory = std::unique_ptr<StateHook> (*)();
    static bool Register(std::string name, Factory factory);
    static bool Has(std::string_view name);
    /// A new instance, or null when no hook is registered under `name`.
    static std::unique_ptr<StateHook> Create(std::string_view name);
};

} // namespace engine

#define ENGINE_STATE_HOOK_CAT2(a, b) a##b
#define ENGINE_STATE_HOOK_CAT(a, b) ENGINE_STATE_HOOK_CAT2(a, b)
#define ENGINE_REGISTER_STATE_HOOK(Type, Name)                                                                  \
    namespace {                                                                                                 \
    const bool ENGINE_STATE_HOOK_CAT(registered_state_hook_, __LINE__) = ::engine::StateHookRegistry::Register( \
        Name, []() -> std::unique_ptr<::engine::StateHook> { return std::make_unique<Type>(); });               \
    }
