#pragma once
// The animator's run-time state: parameter values, per-layer playbacks and fades, bound bones and
// properties, pose buffers, queued events and the look-at rig. Everything is sized when the
// controller is set or bound, so an evaluation allocates nothing.
#include "engine/animation/Animator.h"
#include "engine/core/Assert.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace engine::animation::internal {

enum class RequestKind { None, Play, CrossFade };

struct StateRequest {
    RequestKind kind = RequestKind::None;
    int state = -1;
    float time = 0;     ///< Play: normalized start (kDefaultTime: keep a playing state); CrossFade: offset
    float duration = 0; ///< CrossFade: normalized or seconds
    bool fixedDuration = false;
};

/// One running instance of a state.
struct Playback {
    int state = -1;
    float time = 0;     ///< normalized time since entry
    float previous = 0; ///< `time` before the last step
    float cycleOffset = 0;
    float length = 1; ///< seconds of one cycle at speed 1, at the last step
    float speed = 1;
    bool fresh = true; ///< not stepped yet: events at the start time still fire
    std::vector<float> leafWeights;
    bool Active() const { return state >= 0; }
};

struct LayerRuntime {
    Playback current, next; ///< next: the destination while a fade runs
    bool fading = false;
    float fadeElapsed = 0, fadeDuration = 0; ///< seconds
    float weight = 1;
    float poseWeight = 1; ///< `weight` when this step's state machine ran: the one its pose uses
    StateRequest pending;
    /// Share of the destination, 0 to 1; within a rounding error of the end counts as the end, so
    /// a fade of n steps ends in exactly n steps.
    float FadeWeight() const {
        if (!fading) return 0;
        float f = fadeDuration > 0 ? fadeElapsed / fadeDuration : 1.0f;
        return f > 0.9999f ? 1.0f : f;
    }
};

struct ParameterValue {
    float f = 0;
    int i = 0;
    bool b = false;
    float velocity = 0; ///< of damped SetFloat
};

/// Weighted sums of the tracks written in one layer (or the blended result).
struct PoseBuffer {
    std::vector<Vec3> pos, scale;
    std::vector<Quat> rot;
    std::vector<float> posW, rotW, scaleW;
    std::vector<float> props, propW;
    void Resize(size_t bones, size_t floats, size_t propertyChannels);
    void Clear();
};

struct BoundBone {
    Ref<Transform> transform;
    Vec3 restPosition{0};
    Quat restRotation{1, 0, 0, 0};
    Vec3 restScale{1};
};

struct RigBone {
    Ref<Transform> transform;
    Vec3 axis{0, 0, 1}; ///< the bone's local direction that faced the character's forward at bind
    Quat restLocal{1, 0, 0, 0};
    bool animated = false; ///< a clip writes its rotation every step
};

struct LookAtSettings {
    float weight = 0, body = 0, head = 1, eyes = 0, clamp = 0.5f;
    Vec3 position{0};
};

struct QueuedEvent {
    const ClipEvent* event;
    int layer;
    AnimatorStateInfo state;
};

struct AnimatorRuntime {
    explicit AnimatorRuntime(Animator& a) : owner(a) {}

    Animator& owner;
    std::shared_ptr<AnimatorController> controller; ///< the one the state below was made for
    const AnimatorController* c = nullptr;
    std::vector<ParameterValue> params;
    std::vector<LayerRuntime> layers;
    std::vector<std::vector<std::unique_ptr<StateHook>>> hooks; ///< per state
    bool hasHooks = false; ///< some state has a hook: the state machine calls game code
    std::vector<float> scratchWeights;
    bool stepping = false;

    // Bound scene.
    bool bound = false;
    std::vector<BoundBone> bones;
    std::vector<Ref<Component>> propertyTargets;
    std::vector<float> restProps;
    PoseBuffer layerPose, result;
    RigBone spine[4]; ///< Spine, Chest, UpperChest, Neck
    RigBone head, eyes[2];
    LookAtSettings lookAt;
    bool rigTouched = false;

    // This step's output.
    std::vector<QueuedEvent> events;
    Vec3 rootPosition{0};
    Vec4 rootRotationSum{0};
    float rootWeight = 0, gravitySum = 0;
    Vec3 deltaPosition{0};
    Quat deltaRotation{1, 0, 0, 0};
    float gravityWeight = 0;

    std::vector<int> warned; ///< hashes already warned about

    // Checked indices: each one the loader or the state machine computed, so a bad one is a bug.
    LayerRuntime& Layer(int i) {
        ENGINE_ASSERT(i >= 0 && static_cast<size_t>(i) < layers.size(), "layer index outside the controller");
        return layers[static_cast<size_t>(i)];
    }
    const AnimatorLayer& LayerDef(int i) const {
        ENGINE_ASSERT(i >= 0 && static_cast<size_t>(i) < c->layers.size(), "layer index outside the controller");
        return c->layers[static_cast<size_t>(i)];
    }
    const AnimatorState& State(int i) const {
        ENGINE_ASSERT(i >= 0 && static_cast<size_t>(i) < c->states.size(), "state index outside the controller");
        return c->states[static_cast<size_t>(i)];
    }
    ParameterValue& Param(int i) {
        ENGINE_ASSERT(i >= 0 && static_cast<size_t>(i) < params.size(), "parameter index outside the controller");
        return params[static_cast<size_t>(i)];
    }
    const ParameterValue& Param(int i) const { return const_cast<AnimatorRuntime*>(this)->Param(i); }
    const AnimatorParameter& ParamDef(int i) const {
        ENGINE_ASSERT(i >= 0 && static_cast<size_t>(i) < c->parameters.size(),
                      "parameter index outside the controller");
        return c->parameters[static_cast<size_t>(i)];
    }

    bool Ensure();
    void Init();
    void Bind();
    /// One whole evaluation: BeginStep, EvaluatePose, EndStep.
    void Step(float dt);
    /// The state machine's part of a step (requests, state hooks, fades, transitions, events queued,
    /// root motion summed). False when there is nothing to evaluate (no controller).
    bool BeginStep(float dt);
    /// The rest of the step after EvaluatePose: the pose written, events, root motion and IK.
    void EndStep();
    /// Every live animator's step (the animation system, see AnimatorSystem.cpp).
    static void StepAll(float dt);

    // State machine (AnimatorRuntime.cpp).
    void ApplyRequest(int layer);
    void PlayNow(int layer, int state, float time);
    void CrossFadeNow(int layer, int state, float duration, bool fixedDuration, float offset);
    void Enter(Playback& pb, int layer, int state, float time);
    void Exit(Playback& pb, int layer);
    void AdvanceLayer(int layer, float dt);
    void Advance(Playback& pb, int layer, float dt, bool events, float rootShare);
    void CheckTransitions(int layer);
    bool ConditionsHold(const AnimatorTransition& t) const;
    void CollectEvents(const Playback& pb, int layer);
    void ComputeLeafWeights(const AnimatorState& s, std::vector<float>& out) const;
    float StateLength(const AnimatorState& s, const std::vector<float>& weights) const;
    bool StateLoops(const AnimatorState& s) const;
    AnimatorStateInfo Info(const Playback& pb) const;
    void DispatchEvents();
    void CallHooks(int state, int layer, const AnimatorStateInfo& info, bool enter);
    bool WarnOnce(int hash);

    // Pose (AnimatorPose.cpp).
    void AccumulateRoot(const Playback& pb, float share);
    /// Samples and blends this step's pose into `result`; it reads only this runtime, its
    /// controller and its clips, so poses of different animators may be evaluated at once.
    void EvaluatePose();
    void Sample(const Playback& pb, float weight, bool additive);
    void Compose(int layer, float weight);
    void WritePose();
    void FinishRootMotion();
    void CallRootMotionHooks();

    // Look-at (AnimatorIK.cpp).
    void BindRig();
    void IKPass();
    void SolveLookAt();
};

/// A transform by path below `root` ("" is root), or by the path's last name anywhere below it.
Transform* FindBone(Transform& root, std::string_view path);

/// Every live animator in creation order (AnimatorSystem.cpp).
std::vector<Animator*>& Animators();

} // namespace engine::animation::internal
