/*
 * Connects one agent to NavigationWorld: enabling registers it, disabling or destroying
 * unregisters it, and the motion calls forward to that world. SetDestination plans nothing itself;
 * it records the request in members that the world, a friend class, can read. While registered_ is
 * false, the velocity, position and warp calls have no effect.
 */
#include "engine/navigation/NavMeshAgent.h"

#include "engine/navigation/NavigationWorld.h"

ENGINE_REGISTER_COMPONENT(engine::NavMeshAgent, "NavMeshAgent")

namespace engine {

NavMeshAgent::~NavMeshAgent() { NavigationWorld::Get().Unregister(*this); }

void NavMeshAgent::Fields(FieldVisitor& v) {
    v("speed", speed);
    v("acceleration", acceleration);
    v("angularSpeed", angularSpeed);
    v("radius", radius);
    v("height", height);
    v("stoppingDistance", stoppingDistance);
    v("avoidance", avoidance);
    v("updatePosition", updatePosition);
    v("updateRotation", updateRotation);
}

void NavMeshAgent::OnEnable() {
    warnedDisabled_ = false;
    // The simulated position restarts at the transform, so a move made while the agent was
    // disabled counts, and a position still pending from before is dropped.
    nextPosition_ = GetTransform().Position();
    hasPendingPosition_ = false;
    NavigationWorld::Get().Register(*this);
}

void NavMeshAgent::OnDisable() {
    NavigationWorld::Get().Unregister(*this);
    velocity_ = desiredVelocity_ = Vec3(0);
    hasPath_ = pathPending_ = false;
}

bool NavMeshAgent::SetDestination(const Vec3& target) {
    if (!registered_) {
        if (!warnedDisabled_)
            Log::Warning("SetDestination on the disabled navigation agent of '{}' does nothing", Owner().Name());
        warnedDisabled_ = true;
        return false;
    }
    requested_ = target;
    // An earlier destination stays visible in destination_ while the new request waits in
    // requested_; with none, the raw target fills in at once.
    if (!hasDestination_) destination_ = target;
    hasDestination_ = true;
    destinationPending_ = true;
    pathPending_ = true;
    return true;
}

void NavMeshAgent::ResetPath() {
    hasDestination_ = destinationPending_ = hasPath_ = pathPending_ = false;
    remainingDistance_ = 0;
    NavigationWorld::Get().ResetAgentPath(*this);
}

void NavMeshAgent::SetVelocity(const Vec3& velocity) {
    if (registered_) NavigationWorld::Get().SetAgentVelocity(*this, velocity);
}

void NavMeshAgent::SetNextPosition(const Vec3& position) {
    if (registered_) NavigationWorld::Get().MoveAgent(*this, position);
}

bool NavMeshAgent::Warp(const Vec3& position) {
    return registered_ && NavigationWorld::Get().WarpAgent(*this, position);
}

} // namespace engine
