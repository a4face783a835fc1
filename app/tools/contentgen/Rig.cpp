/*
 * Holds a fixed humanoid skeleton as a table of names, parents and rest positions, and derives
 * parent-relative offsets and slash-separated paths from it. Both lookups index the table by bone
 * number without a range check.
 */
#include "Rig.h"

namespace contentgen {

const std::vector<RigBone>& RigBones() {
    // A row's position is its bone number, so the order must match the constants used as parents.
    // The root has parent -1.
    static const std::vector<RigBone> bones = {
        {"Hips", -1, {0, 0.95f, 0}},
        {"Spine", kHips, {0, 1.07f, 0}},
        {"Chest", kSpine, {0, 1.27f, 0}},
        {"Neck", kChest, {0, 1.47f, 0}},
        {"Head", kNeck, {0, 1.55f, 0}},
        {"LeftUpperArm", kChest, {-0.215f, 1.43f, 0}},
        {"LeftLowerArm", kLeftUpperArm, {-0.215f, 1.16f, 0}},
        {"LeftHand", kLeftLowerArm, {-0.215f, 0.91f, 0}},
        {"RightUpperArm", kChest, {0.215f, 1.43f, 0}},
        {"RightLowerArm", kRightUpperArm, {0.215f, 1.16f, 0}},
        {"RightHand", kRightLowerArm, {0.215f, 0.91f, 0}},
        {"LeftUpperLeg", kHips, {-0.105f, 0.89f, 0}},
        {"LeftLowerLeg", kLeftUpperLeg, {-0.105f, 0.5f, 0}},
        {"LeftFoot", kLeftLowerLeg, {-0.105f, 0.11f, 0}},
        {"RightUpperLeg", kHips, {0.105f, 0.89f, 0}},
        {"RightLowerLeg", kRightUpperLeg, {0.105f, 0.5f, 0}},
        {"RightFoot", kRightLowerLeg, {0.105f, 0.11f, 0}},
    };
    return bones;
}

vec3 RigLocal(int bone) {
    const RigBone& b = RigBones()[bone];
    // Positions alone suffice because rows store no rotation. LeftLowerArm gives (0, 1.16 - 1.43,
    // 0), or 0.27 below its parent.
    return b.parent < 0 ? b.world : b.world - RigBones()[b.parent].world;
}

std::string RigPath(int bone) {
    const RigBone& b = RigBones()[bone];
    // Recurses up to the root, so Neck yields Hips/Spine/Chest/Neck.
    return b.parent < 0 ? std::string(b.name) : RigPath(b.parent) + "/" + b.name;
}

} // namespace contentgen
