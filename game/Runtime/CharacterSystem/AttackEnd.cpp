/*
 * Reports the end of an attack when its animator state is left. The handler is looked up on the
 * first exit and reused; without one, the exit does nothing.
 */
#include "Runtime/CharacterSystem/AttackEnd.h"

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"

ENGINE_REGISTER_STATE_HOOK(Ostrane::Runtime::CharacterSystem::AttackEnd, "Ostrane.Runtime.CharacterSystem.AttackEnd")

namespace Ostrane::Runtime::CharacterSystem {

void AttackEnd::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    if (!meleeEnemy) meleeEnemy = animator.Owner().GetComponent<IEndAttachHandler>();
    if (IEndAttachHandler* handler = meleeEnemy.Get()) handler->EndAttack();
}

} // namespace Ostrane::Runtime::CharacterSystem
