#pragma once
// Every scene object of every loaded scene (survivors included), inactive ones too, in hierarchy
// order. For reports and tools that look at the whole running game; not for the fixed step.
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <vector>

template <class F> void ForEachSceneObject(F&& f) {
    for (auto& scene : engine::World::Get().Scenes())
        for (engine::SceneObject* root : scene->Roots()) {
            std::vector<engine::Transform*> all;
            root->GetComponentsInChildren(all, true);
            for (engine::Transform* t : all) f(t->Owner());
        }
}
