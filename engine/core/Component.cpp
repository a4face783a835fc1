/*
 * Forwards a component's enabling and routines to the World, which acts on them, and its transform
 * lookup to the owning object.
 */
#include "engine/core/Component.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const { return owner_->GetTransform(); }

void Component::SetEnabled(bool enabled) { World::Get().SetComponentEnabled(*this, enabled); }

// A component without an owner counts as inactive, and one marked for destruction does so at once,
// before the frame ends.
bool Component::IsActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->ActiveInHierarchy() && !pendingDestroy_;
}

const char* Component::TypeName() const { return TypeRegistry::NameOf(*this); }

RoutineHandle Component::StartRoutine(Routine routine) { return World::Get().StartRoutine(*this, std::move(routine)); }
void Component::StopRoutine(RoutineHandle handle) { World::Get().StopRoutine(handle); }
void Component::StopAllRoutines() { World::Get().StopRoutines(*this); }

} // namespace engine
