// Animator controller files; clips named by content path load from the real content.
#include "FuzzSupport.h"

#include "engine/animation/AnimatorController.h"

#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::Quiet();
    fuzzing::Reset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto doc = nlohmann::json::parse(fuzzing::Text(data, size), nullptr, false);
    if (doc.is_discarded()) return 0;
    std::string error;
    auto controller = engine::AnimatorController::FromJson(doc, "fuzz/Controller.json", error);
    if (!controller && error.empty()) __builtin_trap();
    return 0;
}
