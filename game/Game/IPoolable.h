#pragma once
// IPoolable: a unit the scene pool can park and hand out again. Implemented by components.
#include "Game/UnitType.h"

namespace engine {
class Transform;
}

class IPoolable {
public:
    virtual ~IPoolable() = default;

    /// The kind the unit is parked under.
    virtual UnitType Type() const = 0;
    /// The unit's transform, or null when it has none.
    virtual engine::Transform* Transform() const = 0;
    /// Deactivates the unit as it is parked.
    virtual void Off() = 0;
    /// Prepares the unit for reuse as it is handed out.
    virtual void Reset() = 0;
};
