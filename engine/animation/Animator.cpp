/*
 * Implements the animator's public calls as checks and lookups in front of an AnimatorRuntime,
 * which holds the parameter values, layers, hooks and the results of the last step. The runtime is
 * created on first use, and calls that need controller data run Ensure first and fall back to a
 * neutral result when it fails. Play and cross-fade requests only fill a layer's pending slot,
 * which waits for a later evaluation; Evaluate passes the time step to the runtime. A shared list
 * holds each animator from OnCreate until its destructor.
 */
#include "engine/animation/Animator.h"

#include "engine/animation/internal/AnimatorRuntime.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

ENGINE_REGISTER_COMPONENT(engine::Animator, "Animator")

namespace engine {
namespace {
// Passed to Request as a plain int and mapped there to RequestKind, so the header need not know
// the runtime's type.
enum Kind { kPlay, kCrossFade };

const char* TypeText(AnimatorParameterType t) {
    switch (t) {
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Int: return "int";
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}
} // namespace

// Defined here, where AnimatorRuntime is complete, because rt_ is a unique_ptr to a type the
// header only declares. The destructor has the same need.
Animator::Animator() = default;

Animator::~Animator() {
    // The list holds plain pointers, so the entry has to go before the object does. If OnCreate
    // never ran, nothing matches and the erase does nothing.
    auto& list = animation::internal::Animators();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void Animator::Fields(FieldVisitor& v) {
    v("controller", controller);
    v("applyRootMotion", applyRootMotion);
    v("speed", speed);
    v("rig", rig);
}

void Animator::OnCreate() {
    animation::internal::Animators().push_back(this);
    Runtime()->Ensure();
}

animation::internal::AnimatorRuntime* Animator::Runtime() const {
    // The const getters come through here too, which is why rt_ is mutable and the const is cast
    // away: the runtime is built around an Animator it can change.
    if (!rt_) rt_ = std::make_unique<animation::internal::AnimatorRuntime>(const_cast<Animator&>(*this));
    return rt_.get();
}

void Animator::SetController(std::shared_ptr<AnimatorController> c) {
    controller = std::move(c);
    Runtime()->Ensure();
}

void Animator::Evaluate(float deltaTime) { Runtime()->Step(deltaTime); }

// Only marks the bindings as stale; no bones or properties are searched for during this call.
void Animator::Rebind() { Runtime()->bound = false; }

// ---- parameters ----

namespace {
// The parameter `id` if it exists with type `want` (bool also accepts trigger), else null (warned once).
animation::internal::ParameterValue* Param(animation::internal::AnimatorRuntime& rt, int id, AnimatorParameterType want,
                                           const Animator& a) {
    if (!rt.Ensure()) {
        if (rt.WarnOnce(0)) Log::Warning("Animator on '{}' has no controller", a.Owner().Name());
        return nullptr;
    }
    // The index found here serves both the definition and the value, so the two lists must stay in
    // the same order.
    int i = rt.c->FindParameter(id);
    if (i < 0) {
        if (rt.WarnOnce(id)) Log::Warning("Animator on '{}': parameter {} does not exist", a.Owner().Name(), id);
        return nullptr;
    }
    const AnimatorParameter& p = rt.ParamDef(i);
    // One way only: SetBool and GetBool work on a trigger, so a trigger can be read without
    // consuming it, but SetTrigger on a bool is a type mismatch.
    bool ok = p.type == want || (want == AnimatorParameterType::Bool && p.type == AnimatorParameterType::Trigger);
    if (!ok) {
        // The xor gives a type mismatch a different warning key from the plain id used for an
        // unknown parameter.
        if (rt.WarnOnce(id ^ 0x5bd1e995))
            Log::Warning("Animator on '{}': parameter '{}' is a {}, not a {}", a.Owner().Name(), p.name,
                         TypeText(p.type), TypeText(want));
        return nullptr;
    }
    return &rt.Param(i);
}
} // namespace

void Animator::SetFloat(int id, float value) {
    if (auto* p = Param(*Runtime(), id, AnimatorParameterType::Float, *this)) {
        p->f = value;
        // Drops the speed left by earlier damped calls, so damping that follows starts from rest
        // at the new value.
        p->velocity = 0;
    }
}

void Animator::SetFloat(int id, float value, float dampTime, float deltaTime) {
    // The velocity lives in the parameter between calls, so damping continues smoothly when this
    // is called every step with the same target. A dampTime of 0 or less assigns the value at once
    // and leaves the velocity alone.
    if (auto* p = Param(*Runtime(), id, AnimatorParameterType::Float, *this))
        p->f = dampTime > 0 ? math::SmoothDamp(p->f, value, p->velocity, dampTime, deltaTime) : value;
}

float Animator::GetFloat(int id) const {
    auto* p = Param(*Runtime(), id, AnimatorParameterType::Float, *this);
    return p ? p->f : 0.0f;
}

void Animator::SetInteger(int id, int value) {
    if (auto* p = Param(*Runtime(), id, AnimatorParameterType::Int, *this)) p->i = value;
}

int Animator::GetInteger(int id) const {
    auto* p = Param(*Runtime(), id, AnimatorParameterType::Int, *this);
    return p ? p->i : 0;
}

void Animator::SetBool(int id, bool value) {
    if (auto* p = Param(*Runtime(), id, AnimatorParameterType::Bool, *this)) p->b = value;
}

bool Animator::GetBool(int id) const {
    auto* p = Param(*Runtime(), id, AnimatorParameterType::Bool, *this);
    return p && p->b;
}

void Animator::SetTrigger(int id) {
    if (auto* p = Param(*Runtime(), id, AnimatorParameterType::Trigger, *this)) p->b = true;
}

void Animator::ResetTrigger(int id) {
    if (auto* p = Param(*Runtime(), id, AnimatorParameterType::Trigger, *this)) p->b = false;
}

bool Animator::HasParameter(int id) const {
    // Looks the id up directly instead of through Param, so asking about an absent parameter logs
    // nothing, and a parameter of any type counts.
    auto* rt = Runtime();
    return rt->Ensure() && rt->c->FindParameter(id) >= 0;
}

// ---- layers ----

int Animator::LayerCount() const {
    auto* rt = Runtime();
    return rt->Ensure() ? static_cast<int>(rt->layers.size()) : 0;
}

int Animator::GetLayerIndex(std::string_view name) const {
    auto* rt = Runtime();
    return rt->Ensure() ? rt->c->FindLayer(name) : -1;
}

float Animator::GetLayerWeight(int layer) const {
    auto* rt = Runtime();
    if (!rt->Ensure() || layer < 0 || layer >= static_cast<int>(rt->layers.size())) return 0;
    // Layer 0 reports 1 whatever weight SetLayerWeight has stored for it.
    return layer == 0 ? 1.0f : rt->Layer(layer).weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    auto* rt = Runtime();
    if (!rt->Ensure() || layer < 0 || layer >= static_cast<int>(rt->layers.size())) {
        Log::Warning("Animator on '{}': no layer {}", Owner().Name(), layer);
        return;
    }
    rt->Layer(layer).weight = math::Clamp01(weight);
}

// ---- states ----

void Animator::Request(int stateHash, int layer, int kind, float time, float duration, bool fixedDuration) {
    auto* rt = Runtime();
    if (!rt->Ensure()) {
        Log::Warning("Animator on '{}' has no controller; state {} not played", Owner().Name(), stateHash);
        return;
    }
    // -1 is let through as "find the layer from the state"; lower numbers are refused.
    if (layer >= static_cast<int>(rt->layers.size()) || layer < -1) {
        Log::Warning("Animator on '{}': no layer {}; state {} not played", Owner().Name(), layer, stateHash);
        return;
    }
    int s = rt->c->FindState(stateHash, layer);
    if (s < 0) {
        if (layer < 0)
            Log::Warning("Animator on '{}': state {} could not be found", Owner().Name(), stateHash);
        else
            Log::Warning("Animator on '{}': state {} could not be found in layer {}", Owner().Name(), stateHash, layer);
        return;
    }
    // The slot is that of the found state's own layer, which also resolves layer -1. A layer has
    // one slot, so a second request made before the first is taken overwrites it.
    animation::internal::StateRequest& r = rt->Layer(rt->State(s).layer).pending;
    r.kind = kind == kPlay ? animation::internal::RequestKind::Play : animation::internal::RequestKind::CrossFade;
    r.state = s;
    r.time = time;
    r.duration = duration;
    r.fixedDuration = fixedDuration;
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
    // The default time, minus infinity, is handed on unchanged as a marker for the runtime to
    // interpret.
    Request(stateHash, layer, kPlay, normalizedTime, 0, false);
}

void Animator::CrossFade(int stateHash, float duration, int layer, float offset) {
    // A negative duration becomes 0. The false flag marks it as a fraction: 0.25 into a state 2 s
    // long fades for 0.5 s, whereas CrossFadeInFixedTime with 0.25 fades for 0.25 s.
    Request(stateHash, layer, kCrossFade, offset, std::max(0.0f, duration), false);
}

void Animator::CrossFadeInFixedTime(int stateHash, float seconds, int layer, float offset) {
    Request(stateHash, layer, kCrossFade, offset, std::max(0.0f, seconds), true);
}

bool Animator::HasState(int layer, int stateHash) const {
    auto* rt = Runtime();
    // A negative layer is refused before the lookup, so unlike in Play, -1 does not search for the
    // layer here.
    return rt->Ensure() && layer >= 0 && rt->c->FindState(stateHash, layer) >= 0;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    auto* rt = Runtime();
    if (!rt->Ensure() || layer < 0 || layer >= static_cast<int>(rt->layers.size())) return {};
    const animation::internal::LayerRuntime& L = rt->Layer(layer);
    if (L.current.Active()) return rt->Info(L.current);
    // Not evaluated yet: the default state, about to start.
    int s = rt->LayerDef(layer).defaultState;
    const AnimatorState& st = rt->State(s);
    AnimatorStateInfo info;
    info.fullPathHash = st.fullHash;
    info.shortNameHash = st.shortHash;
    // The weights must be computed first, since the state's length is worked out from them. The
    // buffer belongs to the runtime and is overwritten on each use, so its contents should not be
    // relied on later.
    rt->ComputeLeafWeights(st, rt->scratchWeights);
    info.length = rt->StateLength(st, rt->scratchWeights);
    // This is the state's own speed, without the animator's overall speed.
    info.speed = st.speed;
    info.loop = rt->StateLoops(st);
    return info;
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    auto* rt = Runtime();
    if (!rt->Ensure() || layer < 0 || layer >= static_cast<int>(rt->layers.size())) return {};
    const animation::internal::LayerRuntime& L = rt->Layer(layer);
    return L.fading ? rt->Info(L.next) : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int layer) const {
    auto* rt = Runtime();
    if (!rt->Ensure() || layer < 0 || layer >= static_cast<int>(rt->layers.size())) return false;
    return rt->Layer(layer).fading;
}

// ---- root motion and look-at ----

Vec3 Animator::DeltaPosition() const { return Runtime()->deltaPosition; }
// Read without Ensure, so before the first step this is the runtime's initial value.
Quat Animator::DeltaRotation() const { return Runtime()->deltaRotation; }
float Animator::GravityWeight() const { return Runtime()->gravityWeight; }

void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight) {
    // Weights are stored as given, with no clamping here.
    auto& s = Runtime()->lookAt;
    s.weight = weight;
    s.body = bodyWeight;
    s.head = headWeight;
    s.eyes = eyesWeight;
    s.clamp = clampWeight;
}

void Animator::SetLookAtPosition(const Vec3& worldPosition) { Runtime()->lookAt.position = worldPosition; }

// ---- events and hooks ----

std::vector<StateHook*> Animator::StateHooks(int stateHash) const {
    std::vector<StateHook*> out;
    auto* rt = Runtime();
    if (!rt->Ensure()) return out;
    for (size_t s = 0; s < rt->hooks.size(); ++s) {
        // Hook lists run parallel to the controller's states: hooks[s] belongs to states[s].
        const AnimatorState& st = rt->c->states[s];
        // 0 matches every state. A short name hash can match several states, and the hooks of all
        // of them are returned in state order.
        if (stateHash != 0 && st.fullHash != stateHash && st.shortHash != stateHash) continue;
        // The runtime keeps ownership; callers get borrowed pointers and must not delete them.
        for (auto& h : rt->hooks[s]) out.push_back(h.get());
    }
    return out;
}

} // namespace engine
