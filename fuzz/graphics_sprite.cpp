// Sprite files (*.sprite.json).
#include "FuzzSupport.h"

#include "engine/graphics/AssetFiles.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::Quiet();
    fuzzing::Reset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto sprite = engine::ParseSpriteJson(fuzzing::Text(data, size), "fuzz.sprite.json", {}, &error);
    // Failing is allowed, failing silently is not: a null sprite with no error text traps, which
    // the fuzzer reports as a crash.
    if (!sprite && error.empty()) __builtin_trap();
    return 0;
}
