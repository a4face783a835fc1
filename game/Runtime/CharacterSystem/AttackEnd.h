#pragma once
// AttackEnd: the state hook on the enemies' attack states. Leaving such a state for any reason (the
// clip's end, a hit reaction over it, relaxing, idling) tells the enemy's behaviour on the
// animator's object that its attack has ended.
#include "Runtime/CharacterSystem/IEndAttachHandler.h"

#include "engine/animation/StateHook.h"
#include "engine/core/Ref.h"

namespace Ostrane::Runtime::CharacterSystem {

class AttackEnd : public engine::StateHook {
public:
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
    /// The handler, once looked up (then reused).
    IEndAttachHandler* Handler() const { return meleeEnemy.Get(); }

private:
    engine::Ref<IEndAttachHandler> meleeEnemy;
};

} // namespace Ostrane::Runtime::CharacterSystem
