#pragma once
// Animator: plays an AnimatorController on its object. Every fixed step (after the components'
// OnFixedStep) it runs each layer's state machine, blends the states and layers into local bone
// transforms and properties, calls the animation events crossed in this step, hands this step's
// root motion to the OnRootMotion hooks of the components on its object, and runs OnIKPass with
// the look-at. A disabled animator does none of this. The rules for plays, cross-fades, events and
// hooks are in docs/animation.md.
//
//   int idle = Animator::StringToHash("Base.Idle@Enemy");   // once, at creation
//   animator->CrossFade(idle, 0.125f);                     // fade over 1/8 of Idle's length
//
// Clip events call methods by name on the components of the animator's object that list them
// (engine/core/EventMethods.h): `void Events(EventMethods& e) override { e("Shoot", &Gunman::Shoot); }`.
#include "engine/animation/AnimationEvent.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorHash.h"
#include "engine/animation/AnimatorStateInfo.h"
#include "engine/animation/StateHook.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

namespace animation::internal {
struct AnimatorRuntime;
}

/// A bone the look-at turns, when it is not found by its role's name ("Head", "Spine", ...).
struct AnimatorRigBone {
    std::string role; ///< Spine, Chest, UpperChest, Neck, Head, LeftEye or RightEye
    std::string path; ///< path below the animator's object ("Armature/Hips/Spine")
    void Fields(FieldVisitor& v) {
        v("role", role);
        v("path", path);
    }
};

class Animator final : public Component {
public:
    /// Play's default: start the state from 0, or leave it running if it is already playing.
    static constexpr float kDefaultTime = -std::numeric_limits<float>::infinity();

    Animator();
    ~Animator() override;

    static int StringToHash(std::string_view name) { return AnimatorHash(name); }

    // Serialized fields.
    std::shared_ptr<AnimatorController> controller;
    bool applyRootMotion = true; ///< compute root motion and call the OnRootMotion hooks
    float speed = 1;             ///< playback speed of every layer
    std::vector<AnimatorRigBone> rig;
    void Fields(FieldVisitor& v) override;

    const std::shared_ptr<AnimatorController>& Controller() const { return controller; }
    /// Replaces the controller; every layer starts over at its default state.
    void SetController(std::shared_ptr<AnimatorController> c);

    // Parameters, by hash or by name. An unknown parameter is a warning (once per animator).
    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    /// Moves toward `value` with critical damping over `dampTime` seconds, `deltaTime` elapsed.
    void SetFloat(int id, float value, float dampTime, float deltaTime);
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
        SetFloat(StringToHash(name), value, dampTime, deltaTime);
    }
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    void SetInteger(int id, int value);
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
    int GetInteger(int id) const;
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    void SetBool(int id, bool value);
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    bool GetBool(int id) const;
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    /// A trigger stays set until a transition consumes it or it is reset.
    void SetTrigger(int id);
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void ResetTrigger(int id);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    bool HasParameter(int id) const;

    // Layers. The first layer always plays at weight 1.
    int LayerCount() const;
    int GetLayerIndex(std::string_view name) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    // States. A state is named by the hash of its full path or of its short name; layer -1 finds
    // the layer from the state. An unknown state is a warning and nothing happens. Requests take
    // effect at the next evaluation (the one of this fixed step when made before it).
    void Play(int stateHash, int layer = -1, float normalizedTime = kDefaultTime);
    void Play(std::string_view state, int layer = -1, float normalizedTime = kDefaultTime) {
        Play(StringToHash(state), layer, normalizedTime);
    }
    /// Fades to the state over `normalizedTransitionDuration` of the destination's length.
    void CrossFade(int stateHash, float normalizedTransitionDuration, int layer = -1, float normalizedTimeOffset = 0);
    void CrossFade(std::string_view state, float duration, int layer = -1, float offset = 0) {
        CrossFade(StringToHash(state), duration, layer, offset);
    }
    /// As CrossFade, with the fade given in seconds.
    void CrossFadeInFixedTime(int stateHash, float seconds, int layer = -1, float normalizedTimeOffset = 0);
    bool HasState(int layer, int stateHash) const;
    /// The state the layer plays (the source while a fade runs). Before the first evaluation: the
    /// layer's default state at time 0.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    /// The destination of the running fade (empty, hashes 0, when none).
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;

    // Root motion of the last evaluation, in world space (zero while applyRootMotion is off).
    /// Displacement of this step.
    Vec3 DeltaPosition() const;
    /// Rotation of this step; apply as `SetRotation(DeltaRotation() * Rotation())`.
    Quat DeltaRotation() const;
    /// Blend of the playing clips' gravity weights, [0, 1].
    float GravityWeight() const;

    // Look-at, set from OnIKPass; the settings hold for the pass they are made in.
    void SetLookAtWeight(float weight, float bodyWeight = 0, float headWeight = 1, float eyesWeight = 0,
                         float clampWeight = 0.5f);
    void SetLookAtPosition(const Vec3& worldPosition);

    /// This animator's instance of hook type T on `stateHash`'s state (any state when 0), or null.
    template <class T> T* GetStateHook(int stateHash = 0) const {
        for (StateHook* h : StateHooks(stateHash))
            if (auto* t = dynamic_cast<T*>(h)) return t;
        return nullptr;
    }
    std::vector<StateHook*> StateHooks(int stateHash = 0) const;

    /// One evaluation of `deltaTime` seconds; the animation system calls it every fixed step.
    void Evaluate(float deltaTime);
    /// Finds the animated bones and properties again (after the hierarchy changed).
    void Rebind();

    void OnCreate() override;

private:
    friend struct animation::internal::AnimatorRuntime;
    animation::internal::AnimatorRuntime* Runtime() const;
    void Request(int stateHash, int layer, int kind, float time, float duration, bool fixedDuration);
    mutable std::unique_ptr<animation::internal::AnimatorRuntime> rt_;
};

} // namespace engine
