#pragma once
// The humanoid rig shared by the character mesh, its clips and its template: bone names, parents
// and rest positions (bones carry no rest rotation, so clip rotations read as plain joint angles).
#include "Common.h"

#include <string>
#include <vector>

namespace contentgen {

struct RigBone {
    const char* name;
    int parent;     ///< index, -1: under the rig's root object
    vec3 world;     ///< rest position in the character's space (feet at y = 0, facing +Z)
};

enum Bone {
    kHips, kSpine, kChest, kNeck, kHead,
    kLeftUpperArm, kLeftLowerArm, kLeftHand,
    kRightUpperArm, kRightLowerArm, kRightHand,
    kLeftUpperLeg, kLeftLowerLeg, kLeftFoot,
    kRightUpperLeg, kRightLowerLeg, kRightFoot,
    kBoneCount
};

const std::vector<RigBone>& RigBones();
/// Local rest position (relative to the parent bone).
vec3 RigLocal(int bone);
/// Path below the animator's object: "Hips/Spine/Chest".
std::string RigPath(int bone);

} // namespace contentgen
