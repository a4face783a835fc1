#pragma once
// Placing the crowd and bystanders in level scenes (see Crowd.cpp for the templates).
#include "Common.h"

namespace contentgen {

vec4 PlayerBlue();
/// A crowd member instance for a crowd template: `mainId` is member 0's id, `crowdId` the root's.
Json CrowdMember(int id, int mainId, int crowdId, vec3 position);
/// A grey bystander waiting on the route, turned `yaw` degrees.
Json Bystander(int id, vec3 position, float yaw);

} // namespace contentgen
