// Animation clip files.
#include "FuzzSupport.h"

#include "engine/animation/AnimationClip.h"

#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::Quiet();
    fuzzing::Reset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The final false turns parse exceptions off; malformed JSON comes back as a discarded value
    // and is skipped.
    auto doc = nlohmann::json::parse(fuzzing::Text(data, size), nullptr, false);
    if (doc.is_discarded()) return 0;
    std::string error;
    auto clip = engine::AnimationClip::FromJson(doc, "fuzz/Clip.json", error);
    // A rejected clip must explain itself: null with an empty error traps.
    if (!clip && error.empty()) __builtin_trap();
    if (clip) {
        // Sampling what loaded must be safe too.
        engine::Vec3 p;
        engine::Quat r;
        clip->RootDelta(0.0f, 1.5f, p, r);
        // Here the first time is greater than the second.
        clip->RootDelta(0.9f, 0.1f, p, r);
    }
    return 0;
}
