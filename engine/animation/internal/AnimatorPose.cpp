// Pose evaluation: sampling the playing clips, blending states within a layer and layers over each
// other, writing local transforms and properties, and root motion.
#include "engine/animation/internal/AnimatorRuntime.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

namespace engine::animation::internal {
namespace {
// Leaves lighter than this are skipped by both sampling and root motion, so the silent clips of a
// blend cost nothing.
constexpr float kMinWeight = 1e-5f;
const Quat kIdentity(1, 0, 0, 0);

// Adds q, scaled by w, to a running sum. q and -q are the same rotation but cancel when added, so
// q is first flipped to the side of `reference`. The sum is not unit length and has to pass
// through Unit before it is used as a rotation.
Quat Add(const Quat& sum, const Quat& q, float w, const Quat& reference) {
    Quat a = glm::dot(q, reference) < 0 ? -q : q;
    return Quat(sum.w + a.w * w, sum.x + a.x * w, sum.y + a.y * w, sum.z + a.z * w);
}
// A near-zero sum has no direction, and dividing by its length would give garbage, so the fallback
// is returned instead.
Quat Unit(const Quat& q, const Quat& fallback) {
    float len = glm::length(q);
    return len > 1e-6f ? q / len : fallback;
}
// A weighted sum completed with `rest` for the weight it lacks (or normalized when it has more).
Vec3 Fill(const Vec3& sum, float w, const Vec3& rest) { return w >= 1 ? sum / w : sum + rest * (1 - w); }
// The sum is already weighted: a value of 4 at weight 0.5 arrives as 2, and with a rest of 10 the
// result is 2 + 10 × 0.5 = 7.
float Fill(float sum, float w, float rest) { return w >= 1 ? sum / w : sum + rest * (1 - w); }
// No division for weights of 1 and above: Unit normalizes the result, so scale does not matter. An
// empty track, with weight 0, comes out as the rest rotation.
Quat Fill(const Quat& sum, float w, const Quat& rest) {
    Quat q = w >= 1 ? sum
                    : Quat(sum.w + rest.w * (1 - w), sum.x + rest.x * (1 - w), sum.y + rest.y * (1 - w),
                           sum.z + rest.z * (1 - w));
    return Unit(q, rest);
}
float ClipTime(const AnimationClip& clip, float phase) {
    float p = clip.loop ? phase - std::floor(phase) : std::clamp(phase, 0.0f, 1.0f);
    return p * clip.length;
}
} // namespace

void PoseBuffer::Resize(size_t bones, size_t floats, size_t propertyChannels) {
    // Rotations start at zero, not identity, because they are sums: an identity start would pull
    // every blend toward no rotation. Clear refills the same arrays between layers without
    // changing their size.
    pos.assign(bones, Vec3(0));
    scale.assign(bones, Vec3(0));
    rot.assign(bones, Quat(0, 0, 0, 0));
    posW.assign(bones, 0);
    rotW.assign(bones, 0);
    scaleW.assign(bones, 0);
    props.assign(floats, 0);
    propW.assign(propertyChannels, 0);
}

void PoseBuffer::Clear() {
    std::fill(pos.begin(), pos.end(), Vec3(0));
    std::fill(scale.begin(), scale.end(), Vec3(0));
    std::fill(rot.begin(), rot.end(), Quat(0, 0, 0, 0));
    std::fill(posW.begin(), posW.end(), 0.0f);
    std::fill(rotW.begin(), rotW.end(), 0.0f);
    std::fill(scaleW.begin(), scaleW.end(), 0.0f);
    std::fill(props.begin(), props.end(), 0.0f);
    std::fill(propW.begin(), propW.end(), 0.0f);
}

// ---- root motion ----

void AnimatorRuntime::AccumulateRoot(const Playback& pb, float share) {
    // Adds this state's root movement for the step, split over its clips by leaf weight. During a
    // fade both states call this with shares 1 - f and f, so the sums blend them.
    const AnimatorState& s = State(pb.state);
    for (size_t i = 0; i < s.leafClips.size(); ++i) {
        float w = share * pb.leafWeights[i];
        if (w < kMinWeight) continue;
        const AnimationClip& clip = *c->clips[static_cast<size_t>(s.leafClips[i])];
        Vec3 dp;
        Quat dq;
        clip.RootDelta(pb.previous + pb.cycleOffset, pb.time + pb.cycleOffset, dp, dq);
        rootPosition += dp * w;
        // Same reason as in Add: flipped toward identity so that near-opposite quaternions do not
        // cancel in the sum.
        if (glm::dot(dq, kIdentity) < 0) dq = -dq;
        rootRotationSum += Vec4(dq.x, dq.y, dq.z, dq.w) * w;
        rootWeight += w;
        gravitySum += clip.gravityWeight * w;
    }
}

void AnimatorRuntime::FinishRootMotion() {
    if (!owner.applyRootMotion) {
        deltaPosition = Vec3(0);
        deltaRotation = kIdentity;
        gravityWeight = 0;
        return;
    }
    // Weight not covered by clips counts as no rotation, so a fade from a state without clips
    // turns the object by a part only. Positions need no such step, as the missing share adds
    // zero.
    Vec4 r = rootRotationSum + Vec4(0, 0, 0, 1) * std::max(0.0f, 1 - rootWeight);
    Quat local = Unit(Quat(r.w, r.x, r.y, r.z), kIdentity);
    Transform& t = owner.GetTransform();
    Quat world = t.Rotation();
    deltaPosition = t.TransformVector(rootPosition);
    // The summed rotation is in the object's own frame; conjugating by the world rotation
    // expresses the same turn in world axes.
    deltaRotation = glm::normalize(world * local * glm::inverse(world));
    gravityWeight = std::clamp(gravitySum, 0.0f, 1.0f);
}

void AnimatorRuntime::CallRootMotionHooks() {
    // The size is read again on each round, so a hook may add components while the loop runs.
    auto& comps = owner.Owner().Components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* comp = comps[i].get();
        if (comp == &owner || !comp->IsActiveAndEnabled()) continue;
        World::Guarded(comp, "OnRootMotion", [comp] { comp->OnRootMotion(); });
    }
}

// ---- pose ----

void AnimatorRuntime::EvaluatePose() {
    // Layers are composed in index order, each over the result of those before it. Layer 0 ignores
    // its weight, because the others need a complete pose underneath.
    for (size_t i = 0; i < layers.size(); ++i) {
        const LayerRuntime& L = layers[i];
        float w = i == 0 ? 1.0f : L.poseWeight;
        if ((i > 0 && w <= 0) || !L.current.Active()) continue;
        bool additive = c->layers[i].blending == LayerBlending::Additive;
        layerPose.Clear();
        // The outgoing and incoming states share one buffer with weights 1 - f and f, so a track
        // animated by both sums to full weight.
        float f = L.FadeWeight();
        Sample(L.current, 1 - f, additive);
        if (L.fading) Sample(L.next, f, additive);
        Compose(static_cast<int>(i), w);
    }
}

void AnimatorRuntime::Sample(const Playback& pb, float weight, bool additive) {
    const AnimatorState& s = State(pb.state);
    float phase = pb.time + pb.cycleOffset;
    for (size_t leaf = 0; leaf < s.leafClips.size(); ++leaf) {
        float w = weight * pb.leafWeights[leaf];
        if (w < kMinWeight) continue;
        size_t ci = static_cast<size_t>(s.leafClips[leaf]);
        const AnimationClip& clip = *c->clips[ci];
        float t = ClipTime(clip, phase);
        // Maps the clip's own track index to the controller's channel index, which the pose
        // buffers and bound bones share.
        const std::vector<int>& boneMap = c->clipBoneChannels[ci];
        for (size_t k = 0; k < clip.bones.size(); ++k) {
            const BoneTrack& track = clip.bones[k];
            size_t ch = static_cast<size_t>(boneMap[k]);
            if (!track.position.Empty()) {
                layerPose.pos[ch] += track.position.SampleVec3(t) * w;
                layerPose.posW[ch] += w;
            }
            if (!track.rotation.Empty()) {
                // A common reference per bone keeps rotations from different clips and from both
                // fading states on one side. Additive rotations are offsets, so theirs is
                // identity.
                const Quat& reference = additive ? kIdentity : bones[ch].restRotation;
                layerPose.rot[ch] = Add(layerPose.rot[ch], track.rotation.Sample(t), w, reference);
                layerPose.rotW[ch] += w;
            }
            if (!track.scale.Empty()) {
                layerPose.scale[ch] += track.scale.SampleVec3(t) * w;
                layerPose.scaleW[ch] += w;
            }
        }
        const std::vector<int>& propMap = c->clipPropertyChannels[ci];
        for (size_t k = 0; k < clip.properties.size(); ++k) {
            if (propMap[k] < 0) continue;
            const PropertyChannel& ch = c->propertyChannels[static_cast<size_t>(propMap[k])];
            float v[4];
            clip.properties[k].keys.Sample(t, v);
            float* out = &layerPose.props[static_cast<size_t>(ch.offset)];
            for (int d = 0; d < ch.binder->count; ++d) out[d] += v[d] * w;
            layerPose.propW[static_cast<size_t>(propMap[k])] += w;
        }
    }
}

void AnimatorRuntime::Compose(int li, float w) {
    const AnimatorLayer& layer = LayerDef(li);
    const PoseBuffer& p = layerPose;
    bool additive = layer.blending == LayerBlending::Additive;
    for (size_t ch = 0; ch < bones.size(); ++ch) {
        const BoundBone& rest = bones[ch];
        // Layer 0 assigns instead of blending, which clears out the previous step's result;
        // whatever its clips do not write falls back to the pose captured at bind time.
        if (li == 0) {
            result.pos[ch] = Fill(p.pos[ch], p.posW[ch], rest.restPosition);
            result.rot[ch] = Fill(p.rot[ch], p.rotW[ch], rest.restRotation);
            result.scale[ch] = Fill(p.scale[ch], p.scaleW[ch], rest.restScale);
            continue;
        }
        if (!layer.channelMask[ch]) continue;
        if (additive) {
            // Additive tracks are offsets from the rest pose: positions add, rotations compose,
            // scales multiply.
            if (p.posW[ch] > 0) result.pos[ch] += Fill(p.pos[ch], p.posW[ch], Vec3(0)) * w;
            if (p.rotW[ch] > 0)
                result.rot[ch] =
                    glm::normalize(result.rot[ch] * math::Slerp(kIdentity, Fill(p.rot[ch], p.rotW[ch], kIdentity), w));
            if (p.scaleW[ch] > 0) result.scale[ch] *= glm::mix(Vec3(1), Fill(p.scale[ch], p.scaleW[ch], Vec3(1)), w);
            continue;
        }
        // Override: the layer's own pose, over the layers below by its weight and by how much of
        // its motion writes the track (a fade into an empty state lets the layers below through).
        if (p.posW[ch] > 0)
            result.pos[ch] = glm::mix(result.pos[ch], p.pos[ch] / p.posW[ch], w * std::min(1.0f, p.posW[ch]));
        // With a layer weight of 0.8 and a track weight of 0.5, as halfway through a fade from a
        // state that lacks this track, the blend factor is 0.4. A sum that cancelled out leaves
        // the lower layers' rotation unchanged.
        if (p.rotW[ch] > 0)
            result.rot[ch] =
                math::Slerp(result.rot[ch], Unit(p.rot[ch], result.rot[ch]), w * std::min(1.0f, p.rotW[ch]));
        if (p.scaleW[ch] > 0)
            result.scale[ch] = glm::mix(result.scale[ch], p.scale[ch] / p.scaleW[ch], w * std::min(1.0f, p.scaleW[ch]));
    }
    for (size_t pc = 0; pc < propertyTargets.size(); ++pc) {
        const PropertyChannel& ch = c->propertyChannels[pc];
        size_t off = static_cast<size_t>(ch.offset);
        float pw = p.propW[pc];
        for (int d = 0; d < ch.binder->count; ++d) {
            size_t k = off + static_cast<size_t>(d);
            // Properties follow the same three cases as bones, float by float.
            if (li == 0)
                result.props[k] = Fill(p.props[k], pw, restProps[k]);
            else if (pw > 0 && additive)
                result.props[k] += Fill(p.props[k], pw, 0.0f) * w;
            else if (pw > 0)
                result.props[k] = math::LerpUnclamped(result.props[k], p.props[k] / pw, w * std::min(1.0f, pw));
        }
    }
}

void AnimatorRuntime::WritePose() {
    for (size_t ch = 0; ch < bones.size(); ++ch) {
        Transform* t = bones[ch].transform.Get();
        // The bone was not found at bind time, or the reference no longer yields an object.
        if (!t) continue;
        // Limits writes to the kinds flagged for this channel, so gameplay code can still move a
        // bone that clips only rotate.
        uint8_t kinds = c->boneChannels[ch].kinds;
        // Unchanged values are not written, so still bones do not count as moved.
        if ((kinds & BoneChannel::kPosition) && t->LocalPosition() != result.pos[ch])
            t->SetLocalPosition(result.pos[ch]);
        if ((kinds & BoneChannel::kRotation) && t->LocalRotation() != result.rot[ch])
            t->SetLocalRotation(result.rot[ch]);
        if ((kinds & BoneChannel::kScale) && t->LocalScale() != result.scale[ch]) t->SetLocalScale(result.scale[ch]);
    }
    for (size_t pc = 0; pc < propertyTargets.size(); ++pc) {
        Component* target = propertyTargets[pc].Get();
        if (!target) continue;
        const PropertyChannel& ch = c->propertyChannels[pc];
        const float* v = &result.props[static_cast<size_t>(ch.offset)];
        float now[4];
        // Reads the live value rather than the last one written, so a change made from outside is
        // overwritten again by the animation.
        ch.binder->read(*target, now);
        if (!std::equal(v, v + ch.binder->count, now)) ch.binder->write(*target, v);
    }
}

} // namespace engine::animation::internal
