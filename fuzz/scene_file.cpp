// Scene files: the input is the text of a scene file ({"objects": [...]}).
#include "FuzzSupport.h"

#include "engine/core/World.h"
#include "engine/scene/SceneFile.h"

#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::Quiet();
    fuzzing::Reset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<engine::SceneObject*> roots;
    std::string error;
    bool ok = false;
    auto doc = nlohmann::json::parse(fuzzing::Text(data, size), nullptr, false);
    if (doc.is_discarded()) {
        // Unparsable text goes through the file path, which must report it.
        std::string path = fuzzing::WriteContent("Scene.json", data, size);
        ok = engine::SceneFile::Build(path, roots, error);
        if (ok || error.empty()) __builtin_trap();
    } else {
        ok = engine::SceneFile::Build(doc, "fuzz/Scene.json", roots, error);
        if (!ok && error.empty()) __builtin_trap();  // a failed build always says why
        if (!ok && !roots.empty()) __builtin_trap(); // and leaves nothing behind
    }
    // A failed build leaves nothing behind, so only a successful one needs the (slow) full reset.
    if (ok) {
        fuzzing::Reset();
    } else if (!engine::World::Get().LiveComponents().empty()) {
        __builtin_trap(); // a failed build left components behind
    }
    return 0;
}
