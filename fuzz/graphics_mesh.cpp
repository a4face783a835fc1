// Mesh files (*.mesh.json).
#include "FuzzSupport.h"

#include "engine/graphics/AssetFiles.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::Quiet();
    fuzzing::Reset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto mesh = engine::ParseMeshJson(fuzzing::Text(data, size), "fuzz.mesh.json", &error);
    if (!mesh && error.empty()) __builtin_trap();
    if (mesh) (void)engine::MeshToJson(*mesh); // what loaded must be consistent enough to write back
    return 0;
}
