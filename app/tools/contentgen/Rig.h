#pragma once
// The humanoid rig shared by the character mesh, its clips and its template: bone names, parents
// and rest positions (bones carry no rest rotation, so clip rotations read as plain joint angles).
#include "Common.h"

#include <functional>
#include <string>
#include <vector>

namespace contentgen {

struct RigBone {
    const char* name;
    int parent; ///< index, -1: under the rig's root object
    vec3 world; ///< rest position in the character's space (feet at y = 0, facing +Z)
};

enum Bone {
    kHips,
    kSpine,
    kChest,
    kNeck,
    kHead,
    kLeftUpperArm,
    kLeftLowerArm,
    kLeftHand,
    kRightUpperArm,
    kRightLowerArm,
    kRightHand,
    kLeftUpperLeg,
    kLeftLowerLeg,
    kLeftFoot,
    kRightUpperLeg,
    kRightLowerLeg,
    kRightFoot,
    kBoneCount
};

const std::vector<RigBone>& RigBones();
/// Local rest position (relative to the parent bone).
vec3 RigLocal(int bone);
/// Path below the animator's object: "Hips/Spine/Chest".
std::string RigPath(int bone);

/// Ids inside a rig object: the root, the skinned body, the bones (kFirstBoneId + bone), then the
/// pistols and muzzles; a template built on it numbers its own objects from kFreeId.
constexpr int kRigRootId = 1, kBodyId = 2, kFirstBoneId = 10, kFreeId = 100;
inline int BoneId(int bone) { return kFirstBoneId + bone; }
/// The muzzles under the pistols: each pistol takes the id after the bones', its muzzle the next.
constexpr int kLeftMuzzleId = kFirstBoneId + kBoneCount + 1, kRightMuzzleId = kFirstBoneId + kBoneCount + 3;
/// Adds to a bone's object entry (components, layer) as the rig object is built.
using BoneDecorator = std::function<void(int bone, Json& entry)>;
/// The character rig as an object entry: animator, skinned body, bones, pistols with muzzles.
Json RigObject(const std::string& name, const BoneDecorator& decorate);

} // namespace contentgen
