// The look-at pass: after OnIKPass, the spine, neck, head and eyes turn toward the look-at position,
// the body taking `body` of the turn, the head the rest times `head`, the eyes `eyes`; `clamp`
// limits the turn to (1 - clamp) × 180 degrees from where the head faced.
#include "engine/animation/internal/AnimatorRuntime.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine::animation::internal {
namespace {
const char* const kSpineRoles[4] = {"Spine", "Chest", "UpperChest", "Neck"};
const Quat kIdentity(1, 0, 0, 0);
} // namespace

void AnimatorRuntime::BindRig() {
    Transform& root = owner.GetTransform();
    Vec3 forward = root.Forward();
    auto bind = [&](RigBone& bone, std::string_view role) {
        bone = RigBone{};
        Transform* t = nullptr;
        for (const AnimatorRigBone& r : owner.rig)
            if (r.role == role) t = FindBone(root, r.path);
        if (!t) t = FindBone(root, role);
        if (!t || t == &root) return;
        bone.transform = t;
        bone.axis = math::Normalized(glm::inverse(t->Rotation()) * forward);
        bone.restLocal = t->LocalRotation();
        for (size_t i = 0; i < bones.size(); ++i)
            if (bones[i].transform.Get() == t && (c->boneChannels[i].kinds & BoneChannel::kRotation))
                bone.animated = true;
    };
    for (int i = 0; i < 4; ++i) bind(spine[i], kSpineRoles[i]);
    bind(head, "Head");
    bind(eyes[0], "LeftEye");
    bind(eyes[1], "RightEye");
    rigTouched = false;
}

void AnimatorRuntime::IKPass() {
    bool any = false;
    for (size_t li = 0; li < layers.size(); ++li) {
        if (!c->layers[li].ikPass) continue;
        if (!any && rigTouched) {
            // Bones no clip writes would keep last step's turn: put them back first.
            auto restore = [](RigBone& b) {
                if (Transform* t = b.transform.Get(); t && !b.animated) t->SetLocalRotation(b.restLocal);
            };
            for (RigBone& b : spine) restore(b);
            restore(head);
            for (RigBone& b : eyes) restore(b);
            rigTouched = false;
        }
        any = true;
        lookAt.weight = 0; // settings hold for one pass
        auto& comps = owner.Owner().Components();
        int layer = static_cast<int>(li);
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* comp = comps[i].get();
            if (comp == &owner || !comp->IsActiveAndEnabled()) continue;
            World::Guarded(comp, "OnIKPass", [comp, layer] { comp->OnIKPass(layer); });
        }
        SolveLookAt();
    }
}

void AnimatorRuntime::SolveLookAt() {
    const LookAtSettings& s = lookAt;
    float weight = math::Clamp01(s.weight);
    Transform* h = head.transform.Get();
    if (weight <= 0 || !h) return;
    Vec3 from = h->Rotation() * head.axis;
    Vec3 toTarget = math::Normalized(s.position - h->Position());
    if (toTarget == Vec3(0)) return;
    float maxAngle = (1 - math::Clamp01(s.clamp)) * 180.0f;
    float angle = math::Angle(from, toTarget);
    Vec3 goal = toTarget;
    if (angle > maxAngle) goal = math::Slerp(kIdentity, math::FromToRotation(from, toTarget), maxAngle / angle) * from;
    Quat turn = math::FromToRotation(from, goal);
    rigTouched = true;

    // The body's share, spread evenly over the spine bones found.
    int count = 0;
    for (RigBone& b : spine)
        if (b.transform) ++count;
    float body = weight * math::Clamp01(s.body);
    if (count > 0 && body > 0) {
        Quat step = math::Slerp(kIdentity, turn, body / static_cast<float>(count));
        for (RigBone& b : spine)
            if (Transform* t = b.transform.Get()) t->SetRotation(step * t->Rotation());
    }
    // The head: what is left of the turn toward the (clamped) goal.
    float headWeight = weight * math::Clamp01(s.head);
    if (headWeight > 0) {
        Vec3 now = h->Rotation() * head.axis;
        h->SetRotation(math::Slerp(kIdentity, math::FromToRotation(now, goal), headWeight) * h->Rotation());
    }
    float eyesWeight = weight * math::Clamp01(s.eyes);
    if (eyesWeight > 0)
        for (RigBone& e : eyes)
            if (Transform* t = e.transform.Get()) {
                Vec3 now = t->Rotation() * e.axis;
                Vec3 want = math::Normalized(s.position - t->Position());
                t->SetRotation(math::Slerp(kIdentity, math::FromToRotation(now, want), eyesWeight) * t->Rotation());
            }
}

} // namespace engine::animation::internal
