#pragma once
// The argument of an animation-event handler: which event, from which state and layer.
#include "engine/animation/AnimatorStateInfo.h"

#include <string_view>

namespace engine {

class Animator;

struct AnimationEvent {
    std::string_view name;
    int nameHash = 0;
    float time = 0; ///< seconds into the clip
    float floatParameter = 0;
    int intParameter = 0;
    std::string_view stringParameter;
    Animator* animator = nullptr;
    int layer = 0;
    AnimatorStateInfo state; ///< the state whose clip raised it
};

} // namespace engine
