#pragma once
// Placing the crowd and bystanders in level scenes (see Crowd.cpp for the templates).
#include "Common.h"

namespace contentgen {

vec4 PlayerBlue();
/// The recolouring of a gunman's submeshes: 0 (clothes) takes the team colour, skin and details
/// keep their materials' colours.
Json TeamColors(vec4 clothes);
/// Steering-only navigation agent settings of a walking character.
struct AgentSpec {
    double speed;     ///< m/s
    int acceleration; ///< m/s²
    int angularSpeed; ///< degrees/s
};
/// Adds a character's capsule controller, its steering-only agent and its recolouring to `components`.
void AddCharacterBody(Json& components, AgentSpec agent, vec4 clothes);
/// The rig decorator that puts the ragdoll (colliders, kinematic bodies, joints) on the main bones.
void RagdollBone(int bone, Json& entry);
/// A crowd member instance for a crowd template: `mainId` is member 0's id, `crowdId` the root's.
Json CrowdMember(int id, int mainId, int crowdId, vec3 position);
/// A grey bystander waiting on the route, turned `yaw` degrees.
Json Bystander(int id, vec3 position, float yaw);

} // namespace contentgen
