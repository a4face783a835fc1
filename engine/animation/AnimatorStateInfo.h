#pragma once
// What a layer is playing: the state's hashes, how far it is and how long one cycle lasts.
#include "engine/animation/AnimatorHash.h"

#include <string_view>

namespace engine {

struct AnimatorStateInfo {
    int fullPathHash = 0;     ///< hash of "Layer.State"
    int shortNameHash = 0;    ///< hash of "State"
    float normalizedTime = 0; ///< cycles played since the state was entered: 1.5 is halfway through the second
    float length = 0;         ///< seconds of one cycle at speed 1
    float speed = 1;          ///< the state's speed times its multiplier parameter
    bool loop = false;

    /// True when `name` is the state's full path or its short name.
    bool IsName(std::string_view name) const {
        int h = AnimatorHash(name);
        return fullPathHash != 0 && (h == fullPathHash || h == shortNameHash);
    }
};

} // namespace engine
