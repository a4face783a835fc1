/*
 * Plays one attack per call on alternating hands, keeping a separate place in each hand's state
 * list so the two cycles advance independently.
 */
#include "Runtime/CharacterSystem/HandAttacks.h"

#include "engine/animation/Animator.h"

#include <algorithm>

namespace Ostrane::Runtime::CharacterSystem {

void HandAttacks::PlayNext(engine::Animator& animator, int leftLayer, int rightLayer, float transition) {
    const bool right = isRightHand;
    animator.SetLayerWeight(leftLayer, right ? 0.0f : 1.0f);
    animator.SetLayerWeight(rightLayer, right ? 1.0f : 0.0f);
    const std::vector<int>& states = right ? rightStates : leftStates;
    int& counter = right ? rightCounter : leftCounter;
    if (!states.empty()) {
        counter = std::clamp(counter, 0, static_cast<int>(states.size()) - 1);
        animator.CrossFade(states[static_cast<size_t>(counter)], transition);
        // Wraps to the first state after the last: with 3 states the counter runs 0, 1, 2, 0.
        counter = (counter + 1) % static_cast<int>(states.size());
    }
    isRightHand = !right;
}

} // namespace Ostrane::Runtime::CharacterSystem
