// Data asset files: the input is the text of {"type": ..., "fields": {...}}.
#include "FuzzSupport.h"

#include "engine/scene/DataAsset.h"

#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::Quiet();
    fuzzing::Reset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto doc = nlohmann::json::parse(fuzzing::Text(data, size), nullptr, false);
    if (doc.is_discarded()) {
        std::string path = fuzzing::WriteContent("Data.json", data, size);
        if (engine::DataAssets::LoadFile(path, error) || error.empty()) __builtin_trap();
    } else {
        auto asset = engine::DataAssets::FromJson(doc, "fuzz/Data.json", error);
        if (!asset && error.empty()) __builtin_trap();
        if (asset) (void)engine::DataAssets::ToJson(*asset);
    }
    return 0; // nothing to reset: data assets are built outside the world, and content files never change
}
