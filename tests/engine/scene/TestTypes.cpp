/*
 * Counts the objects in every scene the world holds, records what a probe sees at creation, and
 * registers the test types by name.
 */
#include "TestTypes.h"

#include <nlohmann/json.hpp>

namespace scenetest {

void Probe::OnCreate() {
    otherSetAtCreate = static_cast<bool>(other);
    Note("OnCreate");
}

namespace {
// Counts the object itself plus its whole subtree, so a leaf gives 1 and a parent of two leaves
// gives 3.
int CountTree(engine::SceneObject& o) {
    int n = 1;
    for (engine::Transform* c : o.GetTransform().Children()) n += CountTree(c->Owner());
    return n;
}
} // namespace

int LiveObjectCount() {
    int n = 0;
    for (const auto& s : engine::World::Get().Scenes())
        for (engine::SceneObject* r : s->Roots()) n += CountTree(*r);
    return n;
}

} // namespace scenetest

ENGINE_REGISTER_COMPONENT(scenetest::Probe, "Test.Probe")
ENGINE_REGISTER_COMPONENT(scenetest::AllFields, "Test.AllFields")
ENGINE_REGISTER_DATA_ASSET(scenetest::LevelInfo, "Test.LevelInfo")
ENGINE_REGISTER_DATA_ASSET(scenetest::LevelList, "Test.LevelList")
