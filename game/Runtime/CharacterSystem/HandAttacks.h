#pragma once
// HandAttacks: alternating one-hand attacks, shared by the crowd member and the preview sampler.
// Hands go right, left, right...; each hand cycles through its own attack states.
#include <vector>

namespace engine {
class Animator;
}

namespace Ostrane::Runtime::CharacterSystem {

struct HandAttacks {
    std::vector<int> leftStates, rightStates; ///< state hashes
    int leftCounter = 0;
    int rightCounter = 0;
    bool isRightHand = true;

    /// Weights the hand's layer (the other one to 0), cross-fades to its next state, flips the hand.
    void PlayNext(engine::Animator& animator, int leftLayer, int rightLayer, float transition);
};

} // namespace Ostrane::Runtime::CharacterSystem
