// The animator's state machine: requests, fades, transitions, events and state hooks.
#include "engine/animation/internal/AnimatorRuntime.h"

#include "engine/core/EventMethods.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

namespace engine::animation::internal {
namespace {
constexpr int kMaxCyclesPerStep = 8; // events of at most this many loops fire in one step

// Searches depth first: a child, then everything below it, then its next sibling. With duplicate
// names the first in that order wins, and the starting transform itself is not tested.
Transform* FindByName(Transform& t, std::string_view name) {
    for (Transform* c : t.Children()) {
        if (c->Owner().Name() == name) return c;
        if (Transform* found = FindByName(*c, name)) return found;
    }
    return nullptr;
}
} // namespace

// Bones and properties: by path below the animator's object, or by the path's last name anywhere below.
Transform* FindBone(Transform& root, std::string_view path) {
    if (path.empty()) return &root;
    if (Transform* t = root.Find(path)) return t;
    // The exact path failed, so the hierarchy differs from the clip's: "Hips/Spine" is then looked
    // up as "Spine" at any depth.
    size_t slash = path.rfind('/');
    return FindByName(root, slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool AnimatorRuntime::Ensure() {
    // Rebuilds the state when the owner's controller was swapped, but not in mid-step, where
    // callers further up hold references into `layers` that Init would invalidate. The result says
    // whether there is a controller to run.
    if (owner.controller != controller && !stepping) Init();
    return c != nullptr;
}

void AnimatorRuntime::Init() {
    controller = owner.controller;
    c = controller.get();
    params.clear();
    layers.clear();
    hooks.clear();
    hasHooks = false;
    // Binding is put off until the next BeginStep. Without a controller the emptied containers are
    // left as they are and Ensure returns false.
    bound = false;
    if (!c) return;
    params.resize(c->parameters.size());
    for (size_t i = 0; i < params.size(); ++i) {
        const AnimatorParameter& p = c->parameters[i];
        params[i].f = p.defaultFloat;
        params[i].i = p.defaultInt;
        params[i].b = p.defaultBool;
    }
    layers.resize(c->layers.size());
    for (size_t i = 0; i < layers.size(); ++i) {
        layers[i].weight = c->layers[i].defaultWeight;
        // Sized for the controller's largest state, so one buffer serves whichever state the
        // playback enters and stepping does not resize it.
        layers[i].current.leafWeights.assign(static_cast<size_t>(c->maxLeaves), 0.0f);
        layers[i].next.leafWeights.assign(static_cast<size_t>(c->maxLeaves), 0.0f);
    }
    scratchWeights.assign(static_cast<size_t>(c->maxLeaves), 0.0f);
    hooks.resize(c->states.size());
    hasHooks = false;
    // `hooks` runs parallel to the controller's states, because CallHooks indexes it by state.
    // Names without a registered hook are skipped.
    for (size_t s = 0; s < c->states.size(); ++s)
        for (const std::string& name : c->states[s].hooks)
            if (auto h = StateHookRegistry::Create(name)) {
                hooks[s].push_back(std::move(h));
                hasHooks = true;
            }
}

void AnimatorRuntime::Bind() {
    bound = true;
    Transform& root = owner.GetTransform();
    // The current transforms become the rest pose, so this has to happen before WritePose first
    // changes them. Bones not found keep an empty entry; their channel is still blended, but
    // WritePose passes over it.
    bones.assign(c->boneChannels.size(), BoundBone{});
    int missing = 0;
    const std::string* firstMissing = nullptr;
    for (size_t i = 0; i < bones.size(); ++i) {
        Transform* t = FindBone(root, c->boneChannels[i].path);
        if (!t) {
            // The post-increment makes this true for the first miss only; the rest are just
            // counted for the single warning below.
            if (!missing++) firstMissing = &c->boneChannels[i].path;
            continue;
        }
        bones[i] = {t, t->LocalPosition(), t->LocalRotation(), t->LocalScale()};
    }
    propertyTargets.assign(c->propertyChannels.size(), Ref<Component>());
    restProps.assign(static_cast<size_t>(c->propertyFloats), 0.0f);
    for (size_t i = 0; i < propertyTargets.size(); ++i) {
        const PropertyChannel& ch = c->propertyChannels[i];
        Transform* t = FindBone(root, ch.path);
        Component* target = t ? ch.binder->find(t->Owner()) : nullptr;
        if (!target) {
            if (!missing++) firstMissing = &ch.path;
            continue;
        }
        propertyTargets[i] = target;
        // The property's value at bind time is its rest value, used by layer 0 wherever clips
        // cover less than full weight.
        ch.binder->read(*target, &restProps[static_cast<size_t>(ch.offset)]);
    }
    if (missing)
        Log::Warning("Animator on '{}': {} animated path(s) not found below it (first: '{}')", owner.Owner().Name(),
                     missing, *firstMissing);
    layerPose.Resize(bones.size(), restProps.size(), propertyTargets.size());
    result.Resize(bones.size(), restProps.size(), propertyTargets.size());
    events.reserve(64);
    // Comes after the bones are bound, since it looks through them to learn which rig bones the
    // clips rotate.
    BindRig();
}

void AnimatorRuntime::Step(float dt) {
    // BeginStep advances time and states, EvaluatePose blends into buffers without touching the
    // scene, and EndStep writes the pose and runs callbacks.
    if (!BeginStep(dt)) return;
    EvaluatePose();
    EndStep();
}

bool AnimatorRuntime::BeginStep(float dt) {
    if (!Ensure()) return false;
    if (!bound) Bind();
    // Until EndStep: a controller set meanwhile waits for the next step (Ensure).
    stepping = true;
    // Root motion is summed afresh over the step by AccumulateRoot, so leftovers would move the
    // object twice.
    events.clear();
    rootPosition = Vec3(0);
    rootRotationSum = Vec4(0);
    rootWeight = gravitySum = 0;
    // Requests for all layers are applied before time moves, so a state entered here also advances
    // by dt in this step.
    for (size_t i = 0; i < layers.size(); ++i) ApplyRequest(static_cast<int>(i));
    for (size_t i = 0; i < layers.size(); ++i) AdvanceLayer(static_cast<int>(i), dt);
    // The pose uses this copy, so a weight changed later in the step does not alter a blend
    // already under way.
    for (LayerRuntime& L : layers) L.poseWeight = L.weight;
    return true;
}

// The pose and the root deltas are ready before events go out, so handlers see the new pose. IK
// comes last because it turns bones on top of what WritePose set.
void AnimatorRuntime::EndStep() {
    // A hook or handler may have disabled the animator since its state machine ran: then it leaves
    // its object alone for the rest of the step.
    if (owner.IsActiveAndEnabled()) {
        WritePose();
        FinishRootMotion();
        DispatchEvents();
        // Asked again, because an event handler may just have disabled the animator.
        if (owner.IsActiveAndEnabled()) {
            if (owner.applyRootMotion) CallRootMotionHooks();
            IKPass();
        }
    }
    // Cleared on the disabled path too; otherwise Ensure would ignore a new controller from then
    // on.
    stepping = false;
}

// ---- requests ----

void AnimatorRuntime::ApplyRequest(int li) {
    LayerRuntime& L = Layer(li);
    StateRequest r = L.pending;
    // Cleared before hooks run, so a request made inside OnStateEnter or OnStateExit is kept for
    // the next step instead of being wiped.
    L.pending = {};
    if (!L.current.Active()) {
        // First evaluation: a request made before it replaces the default state.
        if (r.kind == RequestKind::None)
            Enter(L.current, li, LayerDef(li).defaultState, 0);
        else
            Enter(L.current, li, r.state, r.time == Animator::kDefaultTime ? 0 : r.time);
        return;
    }
    if (r.kind == RequestKind::Play) PlayNow(li, r.state, r.time);
    if (r.kind == RequestKind::CrossFade) CrossFadeNow(li, r.state, r.duration, r.fixedDuration, r.time);
}

void AnimatorRuntime::PlayNow(int li, int state, float time) {
    LayerRuntime& L = Layer(li);
    if (time == Animator::kDefaultTime) {
        if (L.fading && L.next.state == state) { // jump to the end of the fade
            // The destination already had its OnStateEnter when the fade began, so only the
            // source's exit is reported here.
            Exit(L.current, li);
            std::swap(L.current, L.next);
            L.next.state = -1;
            L.fading = false;
            return;
        }
        if (L.current.state == state) { // already playing: keep its time, drop any fade
            if (L.fading) Exit(L.next, li);
            L.fading = false;
            return;
        }
        time = 0;
    }
    // Reached with an explicit time or a different state. An explicit time restarts even the
    // current state, with its exit and enter hooks. The fade's destination was entered too, so it
    // gets its own exit.
    if (L.fading) Exit(L.next, li);
    L.fading = false;
    Exit(L.current, li);
    Enter(L.current, li, state, time);
}

void AnimatorRuntime::CrossFadeNow(int li, int state, float duration, bool fixedDuration, float offset) {
    LayerRuntime& L = Layer(li);
    if (L.fading && L.next.state == state) return; // already fading there
    const AnimatorState& dest = State(state);
    // A duration that is not fixed counts cycles of the destination: 0.25 of a state lasting 2 s
    // fades over 0.5 s. The length comes from the parameters as they are now and stays put during
    // the fade.
    float seconds = duration;
    if (!fixedDuration) {
        ComputeLeafWeights(dest, scratchWeights);
        seconds = duration * StateLength(dest, scratchWeights);
    }
    // With no time to fade this becomes an immediate switch, which also keeps zero out of
    // fadeDuration.
    if (seconds <= 0) {
        PlayNow(li, state, offset);
        return;
    }
    if (L.fading) { // interrupted: the old source is dropped, the destination becomes the source
        Exit(L.current, li);
        std::swap(L.current, L.next);
        L.next.state = -1;
    }
    // The destination may be the state already current: it then runs as a second playback and the
    // layer fades from one to the other.
    Enter(L.next, li, state, offset);
    L.fading = true;
    L.fadeElapsed = 0;
    L.fadeDuration = seconds;
}

void AnimatorRuntime::Enter(Playback& pb, int li, int state, float time) {
    const AnimatorState& s = State(state);
    pb.state = state;
    // Equal times make an empty window, so the first Advance collects events from the entry time
    // onward.
    pb.time = pb.previous = time;
    pb.fresh = true;
    // Read once on entry and kept while the state plays, unlike speed and leaf weights, which
    // Advance recomputes from the parameters.
    pb.cycleOffset = s.cycleOffsetParameter >= 0 ? Param(s.cycleOffsetParameter).f : s.cycleOffset;
    pb.speed = s.speed * (s.speedParameter >= 0 ? Param(s.speedParameter).f : 1.0f);
    ComputeLeafWeights(s, pb.leafWeights);
    pb.length = StateLength(s, pb.leafWeights);
    // Last, so the hook receives the finished time, length and speed.
    CallHooks(state, li, Info(pb), true);
}

void AnimatorRuntime::Exit(Playback& pb, int li) {
    if (!pb.Active()) return;
    int state = pb.state;
    // Taken before the state is cleared, as Info returns an empty result for an inactive playback.
    // Clearing it before the hooks run means a second Exit on the same playback does nothing.
    AnimatorStateInfo info = Info(pb);
    pb.state = -1;
    CallHooks(state, li, info, false);
}

void AnimatorRuntime::CallHooks(int state, int li, const AnimatorStateInfo& info, bool enter) {
    // The index is valid because `hooks` was sized to the controller's states in Init.
    auto& list = hooks[static_cast<size_t>(state)];
    for (size_t i = 0; i < list.size(); ++i) {
        StateHook* h = list[i].get();
        if (enter)
            World::Guarded(&owner, "OnStateEnter", [&] { h->OnStateEnter(owner, info, li); });
        else
            World::Guarded(&owner, "OnStateExit", [&] { h->OnStateExit(owner, info, li); });
    }
}

// ---- stepping ----

void AnimatorRuntime::AdvanceLayer(int li, float dt) {
    LayerRuntime& L = Layer(li);
    if (!L.current.Active()) return;
    // Upper layers at weight 0 keep time and take transitions, but stay silent.
    bool events = li == 0 || L.weight > 0;
    if (L.fading) {
        L.fadeElapsed += dt;
        float f = L.FadeWeight();
        // A state fading out keeps moving but its events are muted; the destination's fire.
        Advance(L.current, li, dt, false, 1 - f);
        Advance(L.next, li, dt, events, f);
        // No transition is looked for until the fade is over. In the step that completes it the
        // destination becomes current and its transitions are tested straight away.
        if (f < 1) return;
        Exit(L.current, li);
        std::swap(L.current, L.next);
        L.next.state = -1;
        L.fading = false;
    } else {
        Advance(L.current, li, dt, events, 1);
    }
    CheckTransitions(li);
}

void AnimatorRuntime::Advance(Playback& pb, int li, float dt, bool events, float rootShare) {
    const AnimatorState& s = State(pb.state);
    // Repeated each step, because blend and speed parameters may have changed; a shift between
    // clips of different lengths changes how fast the cycle runs.
    ComputeLeafWeights(s, pb.leafWeights);
    pb.length = StateLength(s, pb.leafWeights);
    pb.speed = s.speed * (s.speedParameter >= 0 ? Param(s.speedParameter).f : 1.0f);
    pb.previous = pb.time;
    // Time counts cycles, not seconds: at state speed 1.5, animator speed 1 and dt 0.02, a cycle
    // of 0.6 s advances by 0.05. StateLength does not return zero, so the division holds.
    pb.time += pb.speed * owner.speed * dt / pb.length;
    if (events) CollectEvents(pb, li);
    if (li == 0 && rootShare > 0 && owner.applyRootMotion) AccumulateRoot(pb, rootShare);
    // Cleared only after CollectEvents, which uses it to include the entry time.
    pb.fresh = false;
}

bool AnimatorRuntime::ConditionsHold(const AnimatorTransition& t) const {
    // Conditions are joined by "and"; a transition without conditions passes.
    for (const TransitionCondition& k : t.conditions) {
        const ParameterValue& v = Param(k.parameter);
        AnimatorParameterType type = ParamDef(k.parameter).type;
        bool isFloat = type == AnimatorParameterType::Float;
        bool ok = false;
        switch (k.mode) {
        // Bools and triggers share the field `b`, so If serves both.
        case ConditionMode::If: ok = v.b; break;
        case ConditionMode::IfNot: ok = !v.b; break;
        case ConditionMode::Greater: ok = isFloat ? v.f > k.threshold : static_cast<float>(v.i) > k.threshold; break;
        case ConditionMode::Less: ok = isFloat ? v.f < k.threshold : static_cast<float>(v.i) < k.threshold; break;
        // Compares integers, with the threshold's fraction cut off: 2.7 matches 2.
        case ConditionMode::Equals: ok = v.i == static_cast<int>(k.threshold); break;
        case ConditionMode::NotEqual: ok = v.i != static_cast<int>(k.threshold); break;
        }
        if (!ok) return false;
    }
    return true;
}

void AnimatorRuntime::CheckTransitions(int li) {
    LayerRuntime& L = Layer(li);
    if (L.fading || !L.current.Active()) return;
    const AnimatorState& s = State(L.current.state);
    // List order is priority: the first transition that qualifies is taken and the others are not
    // tested.
    for (const AnimatorTransition& t : s.transitions) {
        if (t.hasExitTime) {
            // With exit time 0.9 and a step from 1.85 to 1.92, floor(1.02) = 1 exceeds 0.95, so
            // the exit is reached. The next step, to 1.95, compares 1 with 1.02 and is not, so a
            // cycle offers the exit once.
            float e = t.exitTime, a = L.current.previous, b = L.current.time;
            // Looping states may leave at the exit time of every cycle; others once past it.
            bool reached = StateLoops(s) && e < 1 ? std::floor(b - e) > a - e : b >= e;
            if (!reached) continue;
        }
        if (!ConditionsHold(t)) continue;
        // Triggers are used up only by the transition that is taken; one that failed another
        // condition leaves them set. This precedes the fade, so hooks see them already reset.
        for (const TransitionCondition& k : t.conditions)
            if (ParamDef(k.parameter).type == AnimatorParameterType::Trigger) Param(k.parameter).b = false;
        CrossFadeNow(li, t.destination, t.duration, t.fixedDuration, t.offset);
        return;
    }
}

// ---- motions ----

namespace {
// Walks the motion tree downward, dividing w among the children at each blend and adding what
// arrives to the clip's leaf slot. The caller zeroes `out` first.
void Weights(const AnimatorController& c, const std::vector<ParameterValue>& params, int motion, float w,
             std::vector<float>& out) {
    const Motion& m = c.motions[static_cast<size_t>(motion)];
    if (m.kind == MotionKind::Clip) {
        out[static_cast<size_t>(m.leaf)] += w;
        return;
    }
    const auto& ch = m.children;
    size_t n = ch.size();
    if (n == 1) {
        Weights(c, params, ch[0].motion, w, out);
        return;
    }
    if (m.kind == MotionKind::Blend1D) {
        float x = params[static_cast<size_t>(m.parameterX)].f;
        // Outside the thresholds the end child takes the whole weight; there is no extrapolation.
        if (x <= ch.front().threshold) return Weights(c, params, ch.front().motion, w, out);
        if (x >= ch.back().threshold) return Weights(c, params, ch.back().motion, w, out);
        for (size_t i = 0; i + 1 < n; ++i) {
            float a = ch[i].threshold, b = ch[i + 1].threshold;
            // Relies on ascending thresholds. With thresholds 0 and 2 and x = 0.5, f is 0.25 and
            // the children get 0.75 and 0.25 of w. Two equal thresholds form an empty interval and
            // are passed over.
            if (x >= a && x < b) {
                float f = b > a ? (x - a) / (b - a) : 0.0f;
                Weights(c, params, ch[i].motion, w * (1 - f), out);
                Weights(c, params, ch[i + 1].motion, w * f, out);
                return;
            }
        }
        return;
    }
    // 2D, gradient-band interpolation over the children's positions.
    Vec2 p(params[static_cast<size_t>(m.parameterX)].f, params[static_cast<size_t>(m.parameterY)].f);
    // A fixed array avoids allocating per step; the child count must not exceed its size.
    float h[kMaxBlendChildren];
    float sum = 0;
    for (size_t i = 0; i < n; ++i) {
        float hi = 1;
        for (size_t j = 0; j < n; ++j) {
            if (i == j) continue;
            Vec2 pij = ch[j].position - ch[i].position;
            float len2 = glm::dot(pij, pij);
            if (len2 <= 0) continue;
            // Influence is 1 at the child's own position and drops to 0 level with another child;
            // the smallest value over the others counts. For children at (0,0) and (2,0) and a
            // point at (0.5,0), this gives 0.75 and 0.25.
            hi = std::min(hi, 1 - glm::dot(p - ch[i].position, pij) / len2);
        }
        h[i] = std::max(0.0f, hi);
        // With more children the influences need not add up to 1, so the final loop divides by
        // this sum.
        sum += h[i];
    }
    if (sum <= 0) { // outside every band: the nearest child
        size_t best = 0;
        for (size_t i = 1; i < n; ++i)
            if (glm::dot(p - ch[i].position, p - ch[i].position) <
                glm::dot(p - ch[best].position, p - ch[best].position))
                best = i;
        return Weights(c, params, ch[best].motion, w, out);
    }
    for (size_t i = 0; i < n; ++i)
        if (h[i] > 0) Weights(c, params, ch[i].motion, w * h[i] / sum, out);
}
} // namespace

void AnimatorRuntime::ComputeLeafWeights(const AnimatorState& s, std::vector<float>& out) const {
    // A state without a motion ends with zero weights throughout, so it contributes nothing to the
    // pose.
    std::fill(out.begin(), out.end(), 0.0f);
    if (s.motion >= 0) Weights(*c, params, s.motion, 1.0f, out);
}

float AnimatorRuntime::StateLength(const AnimatorState& s, const std::vector<float>& weights) const {
    if (s.motion < 0) return 1.0f;
    float len = 0;
    // Weighted mean of the clip lengths: 1 s at 0.25 and 3 s at 0.75 make 2.5 s, which keeps
    // blended clips in step on one shared phase.
    for (size_t i = 0; i < s.leafClips.size(); ++i)
        len += weights[i] * c->clips[static_cast<size_t>(s.leafClips[i])]->length;
    return len > 1e-6f ? len : 1.0f;
}

bool AnimatorRuntime::StateLoops(const AnimatorState& s) const {
    // The first leaf speaks for the whole blend.
    return !s.leafClips.empty() && c->clips[static_cast<size_t>(s.leafClips.front())]->loop;
}

AnimatorStateInfo AnimatorRuntime::Info(const Playback& pb) const {
    AnimatorStateInfo info;
    // The empty result has hash 0, for which IsName is false.
    if (!pb.Active()) return info;
    const AnimatorState& s = State(pb.state);
    info.fullPathHash = s.fullHash;
    info.shortNameHash = s.shortHash;
    info.normalizedTime = pb.time;
    info.length = pb.length;
    info.speed = pb.speed;
    info.loop = StateLoops(s);
    return info;
}

// ---- events ----

void AnimatorRuntime::CollectEvents(const Playback& pb, int li) {
    const AnimatorState& s = State(pb.state);
    if (s.leafClips.empty()) return;
    // Blend trees: the events of the heaviest clip fire.
    size_t leaf = 0;
    // On a tie the earlier leaf wins.
    for (size_t i = 1; i < s.leafClips.size(); ++i)
        if (pb.leafWeights[i] > pb.leafWeights[leaf]) leaf = i;
    const AnimationClip& clip = *c->clips[static_cast<size_t>(s.leafClips[leaf])];
    if (clip.events.empty()) return;
    float a = pb.previous + pb.cycleOffset, b = pb.time + pb.cycleOffset;
    bool forward = b >= a;
    float lo = std::min(a, b), hi = std::max(a, b);
    // The start of the window is included on a state's first step, so an event at the entry time fires.
    bool loInclusive = pb.fresh && forward, hiInclusive = forward || pb.fresh;
    // Takes lo and hi by reference, so the clamping below narrows the window it tests. Playing
    // forward, the end belongs to the window and the start does not, so an event on the border of
    // two steps fires once.
    auto inWindow = [&](float x) {
        return (x > lo || (loInclusive && x == lo)) && (x < hi || (hiInclusive && x == hi));
    };
    AnimatorStateInfo info = Info(pb);
    // Stores a pointer into the clip, which must stay alive until DispatchEvents. The state info
    // is copied, so handlers see the state that produced the event even if a transition followed.
    auto push = [&](const ClipEvent& e) { events.push_back({&e, li, info}); };
    size_t count = clip.events.size();
    if (!clip.loop) {
        lo = std::clamp(lo, 0.0f, 1.0f);
        hi = std::clamp(hi, 0.0f, 1.0f);
        // Once the clip is past its end both limits clamp to 1, and its last event does not fire
        // again.
        if (lo == hi && !pb.fresh) return;
        for (size_t k = 0; k < count; ++k) {
            const ClipEvent& e = clip.events[forward ? k : count - 1 - k];
            if (inWindow(e.time / clip.length)) push(e);
        }
        return;
    }
    // A window from 0.9 to 1.2 covers cycles 0 and 1: an event at 0.95 matches in cycle 0, one at
    // 0.1 matches as 1.1 in cycle 1.
    float first = std::floor(lo), last = std::floor(hi);
    if (last - first > kMaxCyclesPerStep) first = last - kMaxCyclesPerStep;
    for (int n = 0; n <= static_cast<int>(last - first); ++n) {
        // Backward play walks both cycles and events in reverse, so handlers are called in the
        // order the events are passed.
        float cycle = forward ? first + static_cast<float>(n) : last - static_cast<float>(n);
        for (size_t k = 0; k < count; ++k) {
            const ClipEvent& e = clip.events[forward ? k : count - 1 - k];
            float x = e.time / clip.length;
            if (x >= 1) x -= 1; // the end of a loop is the start of the next
            if (inWindow(cycle + x)) push(e);
        }
    }
}

bool AnimatorRuntime::WarnOnce(int hash) {
    // True the first time a hash is seen, false afterwards, which keeps a looping clip from
    // filling the log.
    if (std::find(warned.begin(), warned.end(), hash) != warned.end()) return false;
    warned.push_back(hash);
    return true;
}

void AnimatorRuntime::DispatchEvents() {
    auto& comps = owner.Owner().Components();
    for (size_t k = 0; k < events.size(); ++k) {
        // A handler may disable the animator; the remaining events are then dropped, as BeginStep
        // clears the queue.
        if (!owner.IsActiveAndEnabled()) break;
        const QueuedEvent& q = events[k];
        AnimationEvent e;
        e.name = q.event->name;
        e.nameHash = q.event->nameHash;
        e.time = q.event->time;
        e.floatParameter = q.event->floatParameter;
        e.intParameter = q.event->intParameter;
        e.stringParameter = q.event->stringParameter;
        e.animator = &owner;
        e.layer = q.layer;
        e.state = q.state;
        bool declared = false;
        // By index: a handler may add a component, which then takes part from the next event on.
        for (size_t i = 0, n = comps.size(); i < n; ++i) {
            Component* comp = comps[i].get();
            const EventMethods::Call* call = EventMethods::Of(*comp).Find(e.name);
            if (!call) continue;
            // Set before the enabled check: a disabled receiver is not called, but it still
            // prevents the warning.
            declared = true;
            if (comp->IsActiveAndEnabled()) World::Guarded(comp, q.event->name.c_str(), [&] { (*call)(*comp, e); });
        }
        if (!declared && WarnOnce(e.nameHash))
            Log::Warning("Animation event '{}' on '{}' has no receiver", q.event->name, owner.Owner().Name());
    }
}

} // namespace engine::animation::internal
