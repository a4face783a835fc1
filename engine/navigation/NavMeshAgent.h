#pragma once
// NavMeshAgent: an object that plans paths on the current navmesh and steers along them, avoiding
// other agents. Agents update once per frame, after the fixed steps and before OnFrame.
//
// The agent keeps its own simulated position (`NextPosition`). With `updatePosition` on it moves
// the transform there every update; with it off the agent plans and steers but never moves the
// transform, and the game moves the body (by `DesiredVelocity`) and writes the body's position back
// with `SetNextPosition`. With `updateRotation` on it turns the transform toward its velocity.
//
// A disabled agent (or one on an inactive object) is off the navmesh: writes to its position or
// velocity do nothing and log nothing; asking it for a destination is a logged warning.
#include "engine/core/Core.h"

#include <cstdint>

namespace engine {

class NavMeshAgent : public Component {
public:
    float speed = 3.5f;            ///< m/s, top speed along the path [>= 0]
    float acceleration = 8.0f;     ///< m/s², how fast the velocity follows the steering [>= 0]
    float angularSpeed = 120.0f;   ///< degrees/s, turn rate while `updateRotation` is on [>= 0]
    float radius = 0.5f;           ///< metres, the agent's footprint for avoidance [> 0]
    float height = 2.0f;           ///< metres [> 0]
    float stoppingDistance = 0.0f; ///< metres; the agent brakes once this close to its destination
    bool avoidance = true;         ///< steer around other agents
    bool updatePosition = true;    ///< the simulated position moves the transform
    bool updateRotation = true;    ///< the agent turns the transform toward its velocity

    ~NavMeshAgent() override;
    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    /// Asks for a path to the navmesh point nearest `target`; it is planned at the next update.
    /// False (and a warning) on a disabled agent.
    bool SetDestination(const Vec3& target);
    /// The destination on the navmesh once planned, else the point asked for (zero when none).
    Vec3 Destination() const { return destination_; }
    /// Forgets the destination; the agent slows to a stop.
    void ResetPath();

    /// Velocity the agent wants this frame: along its path, adjusted to avoid others (m/s).
    Vec3 DesiredVelocity() const { return desiredVelocity_; }
    /// The simulated velocity (m/s). Writing it replaces the current velocity, which then
    /// accelerates toward the desired one.
    Vec3 Velocity() const { return velocity_; }
    void SetVelocity(const Vec3& velocity);

    /// The simulated position, on the navmesh.
    Vec3 NextPosition() const { return nextPosition_; }
    /// Moves the simulated position toward `position` along the navmesh (the transform is left
    /// alone). Nothing happens on a disabled agent.
    void SetNextPosition(const Vec3& position);
    /// Places the agent at the navmesh point nearest `position` (and the transform there, with
    /// position updates on), keeping its destination. False when no navmesh is near.
    bool Warp(const Vec3& position);

    /// Distance left along the known path (an estimate while the path is being planned).
    float RemainingDistance() const { return remainingDistance_; }
    bool HasPath() const { return hasPath_; }
    bool PathPending() const { return pathPending_; }
    bool IsOnNavMesh() const { return slot_ >= 0; }
    /// A stopped agent keeps its path but brakes to a standstill.
    bool IsStopped() const { return stopped_; }
    void SetStopped(bool stopped) { stopped_ = stopped; }

private:
    friend class NavigationWorld;
    int slot_ = -1; // index in the crowd, -1 while off the navmesh
    bool registered_ = false;
    bool hasDestination_ = false;
    bool destinationPending_ = false; // asked for, not yet handed to the crowd
    bool hasPendingPosition_ = false; // written before the agent was placed
    bool stopped_ = false;
    bool hasPath_ = false;
    bool pathPending_ = false;
    bool warnedOffMesh_ = false;
    bool warnedDestination_ = false;
    bool warnedDisabled_ = false;
    Vec3 requested_{0}; // destination as asked for
    Vec3 destination_{0};
    Vec3 pendingPosition_{0};
    Vec3 nextPosition_{0};
    Vec3 velocity_{0};
    Vec3 desiredVelocity_{0};
    float remainingDistance_ = 0;
    uint64_t writtenVersion_ = 0; // transform version after the agent's own last write
};

} // namespace engine
