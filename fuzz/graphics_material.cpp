// Material files (*.material.json); texture paths resolve to a small texture.
#include "FuzzSupport.h"

#include "engine/graphics/AssetFiles.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::Quiet();
    fuzzing::Reset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto material = engine::ParseMaterialJson(fuzzing::Text(data, size), "fuzz.material.json", {}, &error);
    if (!material && error.empty()) __builtin_trap();
    return 0;
}
