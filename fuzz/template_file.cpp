// Template files: the input is the text of a template file ({"root": {...}}). It is loaded on its
// own, then placed by a scene as an instance with overrides and referenced by a field.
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
    std::string path = fuzzing::WriteContent("Template.json", data, size);
    std::string error;
    if (!engine::SceneFile::BuildTemplate(path, error) && error.empty()) __builtin_trap();

    // The same file placed by a scene: an instance with overrides, children and a reference into it.
    auto scene = nlohmann::json::parse(R"({"objects": [
        {"id": 1, "template": "fuzz/Template.json", "name": "Copy", "position": [1, 2, 3],
         "overrides": [{"path": "", "active": false}, {"path": "a", "name": "b"}],
         "children": [{"id": 2, "name": "Extra"}]},
        {"id": 3, "name": "Holder"}
    ]})");
    std::vector<engine::SceneObject*> roots;
    error.clear();
    if (!engine::SceneFile::Build(scene, "fuzz/Scene.json", roots, error) && error.empty()) __builtin_trap();
    fuzzing::Reset();
    return 0;
}
