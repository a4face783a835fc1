/*
 * Parks finished units in one queue per kind and hands them back oldest first. Add appends to the
 * back and TakeParked pops from the front, while MakeCopy serves the templated Get in the header
 * when no live parked unit is left.
 */
#include "Game/Pool.h"

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Instantiate.h"

ENGINE_REGISTER_COMPONENT(Pool, "Pool")

void Pool::Fields(engine::FieldVisitor& v) { v("IPullablePrefabs", IPullablePrefabs); }

void Pool::Add(IPoolable& unit) {
    unit.Off();
    pullableLists[unit.Type()].push_back(engine::Ref<IPoolable>(&unit));
}

size_t Pool::ParkedCount(UnitType type) const {
    auto it = pullableLists.find(type);
    return it == pullableLists.end() ? 0 : it->second.size();
}

IPoolable* Pool::TakeParked(UnitType type) {
    auto it = pullableLists.find(type);
    if (it == pullableLists.end()) return nullptr;
    auto& parked = it->second;
    while (!parked.empty()) {
        // Copied out first, because pop_front destroys the queue's own element.
        engine::Ref<IPoolable> unit = parked.front();
        parked.pop_front();
        // A unit destroyed while parked is simply gone; the next one is handed out instead.
        if (IPoolable* alive = unit.Get()) return alive;
    }
    return nullptr;
}

engine::Component* Pool::MakeCopy(const engine::Component& original, engine::Transform* parent) {
    engine::Component* copy = engine::Instantiate(original);
    auto* unit = dynamic_cast<IPoolable*>(copy);
    if (!unit) return nullptr;
    // Reset comes before the move under the parent, the same order Get uses for a reused unit.
    unit->Reset();
    if (parent) {
        if (engine::Transform* t = unit->Transform()) t->SetParent(parent, true);
    }
    return copy;
}
