/*
 * Moves the registered agents over the current navmesh through one Detour crowd. Agents carry
 * requests as fields, and Update applies them in order: it places agents without a slot, follows
 * transforms the game has moved, sets destinations and parameters, steps the crowd once, then
 * copies the results back to agents and transforms. An agent's slot_ is its index in the present
 * crowd, or -1 while it has none, so replacing the crowd also clears the slots. Snap,
 * ApplyDestination and ApplyParams use crowd_ unchecked and need it to exist.
 */
#include "engine/navigation/NavigationWorld.h"

#include "engine/core/Core.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

// Detour can also be built with 64-bit polygon refs; such a build has to stop here, or Snap would
// cut the refs short.
static_assert(std::is_same_v<dtPolyRef, unsigned int>, "NavigationWorld.h passes polygon refs as unsigned int");

namespace engine {
namespace {
constexpr int kInitialCapacity = 64;
constexpr int kAvoidanceQuality = 1;                  // of the four configured below (medium: 22 samples)
// Half extents of the search box around the point: 2 gives a box 4 m long on each axis, height
// included.
constexpr float kPlaceReach[3] = {2.0f, 2.0f, 2.0f};  // metres an agent may be off the navmesh and still be placed
constexpr float kTargetReach[3] = {4.0f, 4.0f, 4.0f}; // metres a destination may be off the navmesh
constexpr float kSlideTargetDistance = 1.5f;          // a destination moved less than this slides the path's end
constexpr float kSlidePositionDistance = 3.0f;        // a position written less than this far slides the agent
constexpr float kTurnMinSpeed = 0.1f;                 // m/s below which rotation updates hold the heading

ENGINE_REGISTER_SYSTEM(Phase::Navigation, 0, [] { NavigationWorld::Get().Update(Time::DeltaTime()); })
const bool g_reset = ResetRegistry::Add([] { NavigationWorld::Get().Reset(); });

Vec3 ToVec(const float* v) { return Vec3(v[0], v[1], v[2]); }
float Dist2D(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

// The settings live in the crowd and init fills in defaults, so RebuildCrowd calls this after each
// successful init. Level 1 samples 5 directions on 2 rings plus the centre, 11 velocities, over 2
// refinement passes: the 22 noted at kAvoidanceQuality.
void ConfigureAvoidance(dtCrowd& crowd) {
    // Four quality levels of velocity sampling, from cheap to thorough.
    static const unsigned char levels[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int i = 0; i < 4; ++i) {
        dtObstacleAvoidanceParams p;
        // Set 0 is the template. After the first pass it holds level 0's values, but the four
        // fields set below are overwritten in each pass, so just the untouched defaults carry
        // over.
        std::memcpy(&p, crowd.getObstacleAvoidanceParams(0), sizeof p);
        p.velBias = 0.5f;
        p.adaptiveDivs = levels[i][0];
        p.adaptiveRings = levels[i][1];
        p.adaptiveDepth = levels[i][2];
        crowd.setObstacleAvoidanceParams(i, &p);
    }
}
} // namespace

NavigationWorld& NavigationWorld::Get() {
    static auto* world = new NavigationWorld(); // never destroyed: agents may outlive static teardown
    return *world;
}

// The old crowd was built on the old navmesh, so it goes first. That clears the slots, so
// RebuildCrowd finds no agents to carry over and the next Update places them. A null mesh leaves
// no crowd and no owner.
void NavigationWorld::SetCurrent(std::shared_ptr<NavMesh> mesh, const void* owner) {
    DropCrowd();
    mesh_ = std::move(mesh);
    owner_ = mesh_ ? owner : nullptr;
    if (!mesh_) return;
    // The crowd's radius limit is fixed at init, so it starts from the largest agent known now to
    // avoid an early rebuild. Capacity is 64 for 10 agents and 100 for 100.
    float radius = mesh_->Settings().agentRadius;
    for (NavMeshAgent* a : agents_) radius = std::max(radius, a->radius);
    RebuildCrowd(std::max<int>(kInitialCapacity, static_cast<int>(agents_.size())), radius);
}

// The owner check keeps a late call by a previous owner from removing a navmesh that somebody else
// has set since.
void NavigationWorld::ClearIfOwner(const void* owner) {
    if (mesh_ && owner_ == owner) SetCurrent(nullptr);
}

void NavigationWorld::DropCrowd() {
    for (NavMeshAgent* a : agents_) a->slot_ = -1;
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    capacity_ = 0;
    maxRadius_ = 0;
}

// Needs mesh_. If init fails, crowd_ stays null and the kept agents have no slot; Update then does
// nothing until SetCurrent builds a crowd.
void NavigationWorld::RebuildCrowd(int capacity, float maxRadius) {
    // Keep the simulated state of the placed agents across the rebuild.
    struct Kept {
        NavMeshAgent* agent;
        Vec3 position, velocity;
    };
    std::vector<Kept> kept;
    for (NavMeshAgent* a : agents_)
        if (a->slot_ >= 0) kept.push_back({a, a->nextPosition_, a->velocity_});
    dtFreeCrowd(crowd_);
    crowd_ = dtAllocCrowd();
    if (!crowd_->init(capacity, maxRadius, mesh_->Detour())) {
        Log::Error("Navigation: could not set up a crowd of {} agents", capacity);
        dtFreeCrowd(crowd_);
        crowd_ = nullptr;
        for (auto& k : kept) k.agent->slot_ = -1;
        return;
    }
    ConfigureAvoidance(*crowd_);
    capacity_ = capacity;
    maxRadius_ = maxRadius;
    for (auto& k : kept) k.agent->slot_ = -1; // slots of the old crowd mean nothing now
    // Place takes the pending position before the transform's, which matters for agents simulated
    // apart from their transform. It also zeroes the velocity, so that is restored afterwards. An
    // agent that cannot be placed keeps slot -1 and Update tries it again.
    for (auto& k : kept) {
        k.agent->pendingPosition_ = k.position;
        k.agent->hasPendingPosition_ = true;
        if (Place(*k.agent)) SetAgentVelocity(*k.agent, k.velocity);
    }
}

// Works without a navmesh: the agent is just listed here, and Update gives it a slot later.
void NavigationWorld::Register(NavMeshAgent& agent) {
    if (agent.registered_) return;
    agent.registered_ = true;
    agents_.push_back(&agent);
}

void NavigationWorld::Unregister(NavMeshAgent& agent) {
    auto it = std::find(agents_.begin(), agents_.end(), &agent);
    if (it == agents_.end()) return;
    agents_.erase(it);
    if (agent.slot_ >= 0 && crowd_) crowd_->removeAgent(agent.slot_);
    agent.slot_ = -1;
    agent.registered_ = false;
}

// Clearing registered_ lets an agent that outlives the reset register again, since Register
// ignores agents that have the flag set.
void NavigationWorld::Reset() {
    for (NavMeshAgent* a : agents_) {
        a->slot_ = -1;
        a->registered_ = false;
    }
    agents_.clear();
    DropCrowd();
    mesh_.reset();
    owner_ = nullptr;
}

// Uses the crowd's filter 0, the one ApplyParams gives the agents, so a point lands on a polygon
// they may walk on. Detour reports success with a zero ref when the box holds no polygon, hence
// the second test. On failure ref and out are unchanged.
bool NavigationWorld::Snap(const Vec3& point, const float* halfExtents, unsigned int& ref, Vec3& out) const {
    float nearest[3];
    dtPolyRef found = 0;
    if (dtStatusFailed(mesh_->Query()->findNearestPoly(&point.x, halfExtents, crowd_->getFilter(0), &found, nearest)) ||
        !found)
        return false;
    ref = found;
    out = ToVec(nearest);
    return true;
}

bool NavigationWorld::Place(NavMeshAgent& agent) {
    Vec3 at = agent.hasPendingPosition_ ? agent.pendingPosition_ : agent.GetTransform().Position();
    unsigned int ref = 0;
    Vec3 onMesh;
    if (!Snap(at, kPlaceReach, ref, onMesh)) {
        if (!agent.warnedOffMesh_)
            Log::Warning("Navigation agent '{}' is not close enough to the navmesh to be placed", agent.Owner().Name());
        agent.warnedOffMesh_ = true;
        return false;
    }
    int used = 0;
    for (NavMeshAgent* a : agents_) used += a->slot_ >= 0;
    const bool full = used >= capacity_;
    // A full crowd doubles: with 64 of 64 slots used, the next agent rebuilds it for 128. An agent
    // that is merely too wide keeps the capacity and raises the radius limit. The snapped point
    // stays valid, as the navmesh is the same.
    if (full || agent.radius > maxRadius_) {
        RebuildCrowd(full ? capacity_ * 2 : capacity_, std::max(maxRadius_, agent.radius));
        if (!crowd_) return false;
    }
    // Radius and height are enough to add the agent; ApplyParams fills in the rest once slot_ is
    // set, because it finds the agent by slot.
    dtCrowdAgentParams params{};
    params.radius = agent.radius;
    params.height = agent.height;
    int slot = crowd_->addAgent(&onMesh.x, &params);
    if (slot < 0) return false;
    agent.slot_ = slot;
    agent.hasPendingPosition_ = false;
    agent.warnedOffMesh_ = false;
    agent.nextPosition_ = onMesh;
    agent.velocity_ = agent.desiredVelocity_ = Vec3(0);
    agent.writtenVersion_ = agent.GetTransform().Version();
    ApplyParams(agent);
    // A newly added crowd agent has no target, so a destination it already had must be requested
    // again.
    if (agent.hasDestination_) agent.destinationPending_ = true;
    return true;
}

// Restarts a placed agent at a point from Snap while keeping its slot and parameters. Corners,
// neighbours and planned velocities belong to the old place and are dropped; the actual velocity
// is left for the caller to decide.
void NavigationWorld::ResetCorridor(NavMeshAgent& agent, unsigned int ref, const Vec3& position) {
    dtCrowdAgent* ag = crowd_->getEditableAgent(agent.slot_);
    ag->corridor.reset(ref, &position.x);
    ag->boundary.reset();
    dtVcopy(ag->npos, &position.x);
    dtVset(ag->dvel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    ag->ncorners = 0;
    ag->nneis = 0;
    ag->topologyOptTime = 0;
    ag->targetReplanTime = 0;
    ag->state = DT_CROWDAGENT_STATE_WALKING;
    agent.nextPosition_ = position;
    if (agent.hasDestination_) agent.destinationPending_ = true; // re-plan from the new place
}

void NavigationWorld::MoveAgent(NavMeshAgent& agent, const Vec3& position) {
    if (!crowd_ || agent.slot_ < 0) {
        agent.pendingPosition_ = position;
        agent.hasPendingPosition_ = true;
        agent.nextPosition_ = position;
        return;
    }
    dtCrowdAgent* ag = crowd_->getEditableAgent(agent.slot_);
    if (glm::distance(ToVec(ag->npos), position) <= kSlidePositionDistance && ag->corridor.getPathCount() > 0) {
        // Small moves slide along the navmesh, keeping the path.
        ag->corridor.movePosition(&position.x, mesh_->Query(), crowd_->getFilter(0));
        dtVcopy(ag->npos, ag->corridor.getPos());
        agent.nextPosition_ = ToVec(ag->npos);
        // Height is ignored, since the given position may lie above the surface. With radius 0.5,
        // a slide that ends 0.3 m away is accepted, while one held 0.8 m away by a wall goes on to
        // the restart below.
        if (Dist2D(agent.nextPosition_, position) <= agent.radius) return;
    }
    // A jump (or a slide that got stuck): start again at the nearest navmesh point.
    unsigned int ref = 0;
    Vec3 onMesh;
    // With no navmesh in reach the agent stays where the crowd has it, and ReadBack puts a
    // transform it drives back there.
    if (Snap(position, kPlaceReach, ref, onMesh)) ResetCorridor(agent, ref, onMesh);
}

bool NavigationWorld::WarpAgent(NavMeshAgent& agent, const Vec3& position) {
    if (!mesh_ || !crowd_) return false;
    unsigned int ref = 0;
    Vec3 onMesh;
    if (!Snap(position, kPlaceReach, ref, onMesh)) return false;
    if (agent.slot_ < 0) {
        agent.pendingPosition_ = onMesh;
        agent.hasPendingPosition_ = true;
        if (!Place(agent)) return false;
    } else {
        ResetCorridor(agent, ref, onMesh);
    }
    // ResetCorridor leaves the actual velocity alone, so without this a warped agent would drift
    // on with its old motion.
    SetAgentVelocity(agent, Vec3(0));
    if (agent.updatePosition) {
        agent.GetTransform().SetPosition(onMesh);
        // Marks this write as our own; otherwise the next Update would take it for a move by the
        // game.
        agent.writtenVersion_ = agent.GetTransform().Version();
    }
    return true;
}

void NavigationWorld::SetAgentVelocity(NavMeshAgent& agent, const Vec3& velocity) {
    agent.velocity_ = velocity;
    if (crowd_ && agent.slot_ >= 0) dtVcopy(crowd_->getEditableAgent(agent.slot_)->vel, &velocity.x);
}

void NavigationWorld::ResetAgentPath(NavMeshAgent& agent) {
    if (crowd_ && agent.slot_ >= 0) crowd_->resetMoveTarget(agent.slot_);
}

void NavigationWorld::ApplyDestination(NavMeshAgent& agent) {
    // Cleared before the search, so an unreachable destination is not searched for again each
    // frame.
    agent.destinationPending_ = false;
    unsigned int ref = 0;
    Vec3 target;
    if (!Snap(agent.requested_, kTargetReach, ref, target)) {
        if (!agent.warnedDestination_)
            Log::Warning("Navigation agent '{}': destination ({:.2f}, {:.2f}, {:.2f}) is not on the navmesh",
                         agent.Owner().Name(), agent.requested_.x, agent.requested_.y, agent.requested_.z);
        agent.warnedDestination_ = true;
        crowd_->resetMoveTarget(agent.slot_);
        agent.hasPath_ = false;
        return;
    }
    agent.warnedDestination_ = false;
    agent.destination_ = target;
    dtCrowdAgent* ag = crowd_->getEditableAgent(agent.slot_);
    // The end of a partial path is not the requested target, so such a path is planned again
    // rather than slid.
    const bool planned =
        ag->targetState == DT_CROWDAGENT_TARGET_VALID && !ag->partial && ag->corridor.getPathCount() > 0;
    // A target that moved 1 m is tried as a slide; one that moved 2 m is planned anew.
    if (planned && glm::distance(ToVec(ag->targetPos), target) < kSlideTargetDistance) {
        // A target that moved a little (a crowd or an enemy chasing a moving point): slide the end
        // of the path instead of planning again.
        if (ag->corridor.moveTargetPosition(&target.x, mesh_->Query(), crowd_->getFilter(0)) &&
            Dist2D(ToVec(ag->corridor.getTarget()), target) < 0.01f) {
            // Reached when the corridor's end came within 1 cm of the target; a slide stopped
            // short by an edge falls through to a new request. The crowd replans from targetPos
            // and targetRef, so both must follow the corridor.
            dtVcopy(ag->targetPos, ag->corridor.getTarget());
            ag->targetRef = ag->corridor.getLastPoly();
            return;
        }
    }
    crowd_->requestMoveTarget(agent.slot_, ref, &target.x);
}

void NavigationWorld::ApplyParams(NavMeshAgent& agent) {
    const dtCrowdAgent* ag = crowd_->getAgent(agent.slot_);
    dtCrowdAgentParams p = ag->params;
    // Brake so as to come to rest at the stopping distance: no faster than a stop at the
    // agent's acceleration allows over what is left.
    float speedLimit = std::max(0.0f, agent.speed);
    // Path state and distance come from the last ReadBack. With acceleration 8, 3 m remaining and
    // a stopping distance of 1, 2 m are left and the limit is sqrt(2 * 8 * 2), about 5.7 m/s; at
    // 0.25 m left it is 2 m/s.
    if (agent.hasPath_ && agent.stoppingDistance > 0) {
        const float left = std::max(0.0f, agent.remainingDistance_ - agent.stoppingDistance);
        speedLimit = std::min(speedLimit, std::sqrt(2 * std::max(0.0f, agent.acceleration) * left));
    }
    p.radius = agent.radius;
    p.height = agent.height;
    p.maxAcceleration = std::max(0.0f, agent.acceleration);
    // Stopping sets the speed to zero instead of dropping the target, so the agent can resume on
    // the same path.
    p.maxSpeed = agent.stopped_ ? 0.0f : speedLimit;
    p.collisionQueryRange = agent.avoidance ? agent.radius * 8 : agent.radius * 2;
    p.pathOptimizationRange = agent.radius * 30;
    p.separationWeight = agent.avoidance ? 2.0f : 0.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    (agent.avoidance ? DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION : 0);
    p.obstacleAvoidanceType = kAvoidanceQuality;
    p.queryFilterType = 0;
    p.userData = &agent;
    crowd_->updateAgentParameters(agent.slot_, &p);
}

void NavigationWorld::ReadBack(NavMeshAgent& agent, float seconds) {
    const dtCrowdAgent* ag = crowd_->getAgent(agent.slot_);
    agent.nextPosition_ = ToVec(ag->npos);
    agent.velocity_ = ToVec(ag->vel);
    agent.desiredVelocity_ = ToVec(ag->nvel);
    const unsigned char state = ag->targetState;
    // A rebuild during Update can flag a destination on an agent the loop has already passed; it
    // counts as pending until the next Update requests it.
    agent.pathPending_ = state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                         state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH || agent.destinationPending_;
    agent.hasPath_ = state == DT_CROWDAGENT_TARGET_VALID;
    // Remaining distance: along the corners the crowd knows, then straight on to the target.
    float remaining = 0;
    if (agent.hasPath_ || agent.pathPending_) {
        Vec3 from = agent.nextPosition_;
        bool reachedEnd = false;
        // The crowd keeps just the next few corners. If they are 3 m and then 4 m apart, the last
        // one is not the path's end and the destination is 5 m beyond it, the result is 12 m,
        // which can be less than the real path.
        for (int i = 0; i < ag->ncorners; ++i) {
            Vec3 corner = ToVec(&ag->cornerVerts[i * 3]);
            remaining += glm::distance(from, corner);
            from = corner;
            reachedEnd = (ag->cornerFlags[i] & DT_STRAIGHTPATH_END) != 0;
        }
        if (!reachedEnd) remaining += glm::distance(from, agent.destination_);
    }
    agent.remainingDistance_ = remaining;

    Transform& t = agent.GetTransform();
    if (agent.updatePosition) t.SetPosition(agent.nextPosition_);
    if (agent.updateRotation && seconds > 0) {
        Vec3 heading(agent.velocity_.x, 0, agent.velocity_.z);
        if (glm::length(heading) > kTurnMinSpeed)
            t.SetRotation(math::RotateTowards(t.Rotation(), math::LookRotation(heading), agent.angularSpeed * seconds));
    }
    agent.writtenVersion_ = t.Version();
}

// Agents are prepared before the single crowd step and read back after it, so they react to each
// other's state from the same moment. With zero seconds, placement and requests still happen.
void NavigationWorld::Update(float seconds) {
    if (!mesh_ || !crowd_) return;
    for (size_t i = 0; i < agents_.size(); ++i) {
        NavMeshAgent& agent = *agents_[i];
        if (agent.slot_ < 0 && !Place(agent)) continue;
        if (!crowd_) return;
        // The game moved an agent that moves its own transform: follow the transform.
        if (agent.updatePosition && agent.GetTransform().Version() != agent.writtenVersion_)
            MoveAgent(agent, agent.GetTransform().Position());
        if (agent.destinationPending_) ApplyDestination(agent);
        ApplyParams(agent);
    }
    if (seconds > 0) crowd_->update(seconds, nullptr);
    for (NavMeshAgent* agent : agents_)
        if (agent->slot_ >= 0) ReadBack(*agent, seconds);
}

} // namespace engine
