#pragma once
// Pool: the scene-wide pool of reusable units, sorted by kind. A unit that is done is parked with
// Add; Get hands out the unit of a kind parked longest ago, or else a copy of the first template
// of that kind and class. Copies join the pool only when somebody parks them.
#include "Game/IPoolable.h"
#include "Game/SingletonComponent.h"
#include "Game/UnitType.h"

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <deque>
#include <map>
#include <vector>

class Pool : public SingletonComponent<Pool> {
public:
    /// Parks `unit` (switching it off) at the back of its kind's queue.
    void Add(IPoolable& unit);

    /// A unit of kind `type` as a `T`, or null. A reused unit moves under `parent` (keeping its
    /// world position) and takes `localScale` when a parent is given; a new copy moves under the
    /// parent only. A reused unit that is not a `T` has left its queue and is lost to the pool.
    template <class T> T* Get(UnitType type, const engine::Vec3& localScale, engine::Transform* parent) {
        if (IPoolable* unit = TakeParked(type)) {
            unit->Reset();
            if (parent) {
                if (engine::Transform* t = unit->Transform()) {
                    t->SetParent(parent, true);
                    t->SetLocalScale(localScale);
                }
            }
            return dynamic_cast<T*>(unit);
        }
        for (const engine::Ref<engine::Component>& entry : IPullablePrefabs) {
            engine::Component* candidate = entry.Get();
            if (!dynamic_cast<T*>(candidate)) continue;
            auto* poolable = dynamic_cast<IPoolable*>(candidate);
            if (!poolable || poolable->Type() != type) continue;
            return dynamic_cast<T*>(MakeCopy(*candidate, parent));
        }
        engine::Log::Warning("prefab not found");
        return nullptr;
    }

    /// Units parked under `type` (destroyed ones included until Get passes them).
    size_t ParkedCount(UnitType type) const;

    void Fields(engine::FieldVisitor& v) override;

    /// Templates new units are copied from.
    std::vector<engine::Ref<engine::Component>> IPullablePrefabs;
    /// Parked units of each kind, oldest first.
    std::map<UnitType, std::deque<engine::Ref<IPoolable>>> pullableLists;

private:
    /// Removes and returns the oldest parked unit of `type` that still exists, or null.
    IPoolable* TakeParked(UnitType type);
    /// Copies `original`, resets the copy and moves it under `parent` when one is given.
    engine::Component* MakeCopy(const engine::Component& original, engine::Transform* parent);
};
