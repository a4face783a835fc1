#pragma once
// NavigationWorld: the process-wide navigation state: the current navmesh (a level's surface sets
// it) and the crowd that simulates every enabled agent on it. Its update runs once per frame in the
// Navigation phase and allocates nothing once warm (the crowd grows only when agents outnumber it).
#include "engine/core/Math.h"

#include <memory>
#include <vector>

class dtCrowd;

namespace engine {

class NavMesh;
class NavMeshAgent;

class NavigationWorld {
public:
    static NavigationWorld& Get();

    /// The navmesh agents walk on, or null (no level navmesh yet).
    const std::shared_ptr<NavMesh>& Current() const { return mesh_; }
    /// Replaces the navmesh; every agent is placed anew at its next update. `owner` names who set it.
    void SetCurrent(std::shared_ptr<NavMesh> mesh, const void* owner = nullptr);
    /// Clears the navmesh if `owner` set it.
    void ClearIfOwner(const void* owner);

    /// One crowd step of `seconds` (0 refreshes the agents without moving them).
    void Update(float seconds);

    int AgentCount() const { return static_cast<int>(agents_.size()); }
    int CrowdCapacity() const { return capacity_; }

    // Called by NavMeshAgent.
    void Register(NavMeshAgent& agent);
    void Unregister(NavMeshAgent& agent);
    void MoveAgent(NavMeshAgent& agent, const Vec3& position);
    bool WarpAgent(NavMeshAgent& agent, const Vec3& position);
    void SetAgentVelocity(NavMeshAgent& agent, const Vec3& velocity);
    void ResetAgentPath(NavMeshAgent& agent);

    void Reset();

private:
    NavigationWorld() = default;
    bool Place(NavMeshAgent& agent);
    bool Snap(const Vec3& point, const float* halfExtents, unsigned int& ref, Vec3& out) const;
    void ResetCorridor(NavMeshAgent& agent, unsigned int ref, const Vec3& position);
    void ApplyDestination(NavMeshAgent& agent);
    void ApplyParams(NavMeshAgent& agent);
    void ReadBack(NavMeshAgent& agent, float seconds);
    void RebuildCrowd(int capacity, float maxRadius);
    void DropCrowd();

    std::shared_ptr<NavMesh> mesh_;
    const void* owner_ = nullptr;
    dtCrowd* crowd_ = nullptr;
    int capacity_ = 0;
    float maxRadius_ = 0;
    std::vector<NavMeshAgent*> agents_; // registered (enabled) agents, in registration order
};

} // namespace engine
