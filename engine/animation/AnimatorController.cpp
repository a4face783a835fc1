/*
 * Turns a controller written as JSON into flat arrays whose entries refer to each other by index.
 * FromJson makes an empty controller and runs one Compiler over it, which reads parameters,
 * declares layers with their states, fills in motions, hooks and transitions, and last derives
 * channels and layer masks from the gathered clips. Later passes read arrays that earlier ones
 * filled, so their order is fixed. Bad data ends the load with an exception, which FromJson turns
 * into an error text. The Find methods work on the same arrays, during the load as well as after
 * it.
 */
#include "engine/animation/AnimatorController.h"

#include "engine/animation/AnimatorHash.h"
#include "engine/animation/StateHook.h"
#include "engine/core/Log.h"
#include "engine/scene/Assets.h"
#include "engine/scene/JsonRead.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace engine {
namespace {
using nlohmann::json;
using namespace jsonread;

// Writes straight into the controller it is given, so an exception leaves that controller half
// filled. FromJson therefore hands it a fresh one and drops it on failure.
class Compiler {
public:
    Compiler(AnimatorController& c, std::string_view source) : c_(c), source_(source) {}

    // Parameters come first because motions, states and conditions look them up by name. Masks
    // come last because they hold one entry per bone channel, and the channels are known only once
    // the clips of all layers have been read.
    void Run(const json& j) {
        RequireObject(j, "");
        c_.SetName(StringOr(j, "name", "", ""));
        ReadParameters(ArrayOrEmpty(j, "parameters", ""));
        const json& layers = ArrayOrEmpty(j, "layers", "");
        if (layers.empty()) Fail("layers: a controller needs at least one layer");
        // States first, so that transitions may name any state of their layer.
        for (size_t i = 0; i < layers.size(); ++i) DeclareLayer(layers[i], static_cast<int>(i), At("layers", i));
        // From here on c_.layers and c_.states no longer grow, so references and indices into them
        // hold for the whole pass.
        for (size_t i = 0; i < layers.size(); ++i) FillLayer(layers[i], static_cast<int>(i), At("layers", i));
        GatherChannels();
        BuildMasks();
    }

private:
    void ReadParameters(const json& list) {
        for (size_t i = 0; i < list.size(); ++i) {
            std::string at = At("parameters", i);
            RequireObject(list[i], at);
            AnimatorParameter p;
            p.name = RequiredString(list[i], "name", at);
            // Lookups go by this hash, not by the name. The duplicate check below compares hashes
            // too, so two different names with the same hash are also refused.
            p.hash = AnimatorHash(p.name);
            std::string type = StringOr(list[i], "type", "float", at);
            if (type == "float") {
                p.type = AnimatorParameterType::Float;
                p.defaultFloat = NumberOr(list[i], "default", 0.0f, at);
            } else if (type == "int") {
                p.type = AnimatorParameterType::Int;
                // The number is read like a float default and cut toward zero, so 2.7 becomes 2.
                p.defaultInt = static_cast<int>(NumberOr(list[i], "default", 0.0f, at));
            } else if (type == "bool") {
                p.type = AnimatorParameterType::Bool;
                p.defaultBool = BoolOr(list[i], "default", false, at);
            } else if (type == "trigger") {
                // A trigger takes no default from the file; a "default" entry is not read.
                p.type = AnimatorParameterType::Trigger;
            } else {
                Fail("{}: unknown type '{}' (float, int, bool or trigger)", At(at, "type"), type);
            }
            if (c_.FindParameter(p.hash) >= 0) Fail("{}: a parameter '{}' exists already", at, p.name);
            c_.parameters.push_back(std::move(p));
        }
    }

    // Returns -1 only when the key is absent, which lets callers treat the parameter as optional
    // or refuse it themselves. A name that is present but unknown, or not a float where floatOnly
    // asks for one, fails the load.
    int ParameterByName(const json& j, const char* key, const std::string& where, bool floatOnly) {
        const json* m = Member(j, key);
        if (!m) return -1;
        if (!m->is_string()) Fail("{}: expected a parameter name", At(where, key));
        int p = c_.FindParameter(AnimatorHash(m->get<std::string>()));
        if (p < 0) Fail("{}: no parameter '{}'", At(where, key), m->get<std::string>());
        if (floatOnly && c_.parameters[static_cast<size_t>(p)].type != AnimatorParameterType::Float)
            Fail("{}: parameter '{}' is not a float", At(where, key), m->get<std::string>());
        return p;
    }

    // First pass over a layer: names, hashes and indices only. States go into c_.states as they
    // are read, while the layer itself is appended at the very end. Run calls this in file order,
    // so index is the position the layer will get in c_.layers.
    void DeclareLayer(const json& j, int index, const std::string& at) {
        RequireObject(j, at);
        AnimatorLayer l;
        l.name = RequiredString(j, "name", at);
        l.hash = AnimatorHash(l.name);
        if (c_.FindLayer(l.name) >= 0) Fail("{}: a layer '{}' exists already", at, l.name);
        // The first layer ignores "weight" and gets 1. Later layers are clamped, so 1.5 becomes 1
        // and -0.2 becomes 0.
        l.defaultWeight = index == 0 ? 1.0f : std::clamp(NumberOr(j, "weight", 1.0f, at), 0.0f, 1.0f);
        std::string blending = StringOr(j, "blending", "override", at);
        if (blending == "override")
            l.blending = LayerBlending::Override;
        else if (blending == "additive")
            l.blending = LayerBlending::Additive;
        else
            Fail("{}: unknown blending '{}' (override or additive)", At(at, "blending"), blending);
        if (index == 0 && l.blending == LayerBlending::Additive) Fail("{}: the first layer cannot be additive", at);
        const json& mask = ArrayOrEmpty(j, "mask", at);
        for (size_t i = 0; i < mask.size(); ++i) {
            if (!mask[i].is_string()) Fail("{}: expected a bone path", At(At(at, "mask"), i));
            l.mask.push_back(mask[i].get<std::string>());
        }
        l.ikPass = BoolOr(j, "ikPass", false, at);
        const json& states = ArrayOrEmpty(j, "states", at);
        if (states.empty()) Fail("{}: a layer needs at least one state", At(at, "states"));
        for (size_t i = 0; i < states.size(); ++i) {
            std::string sat = At(At(at, "states"), i);
            RequireObject(states[i], sat);
            AnimatorState s;
            s.name = RequiredString(states[i], "name", sat);
            s.fullPath = l.name + "." + s.name;
            s.shortHash = AnimatorHash(s.name);
            s.fullHash = AnimatorHash(s.fullPath);
            s.layer = index;
            // Short names need to be unique only within one layer. "Idle" may appear in two
            // layers, since the full paths differ by the layer name.
            for (int other : l.states)
                if (c_.states[static_cast<size_t>(other)].shortHash == s.shortHash)
                    Fail("{}: a state '{}' exists already in layer '{}'", sat, s.name, l.name);
            // The index is taken before the push, so it is the slot the state is about to fill.
            l.states.push_back(static_cast<int>(c_.states.size()));
            c_.states.push_back(std::move(s));
        }
        std::string def = StringOr(j, "defaultState", "", at);
        // Without a "defaultState" the first state listed is used. The check above for an empty
        // list is what makes front() valid.
        l.defaultState = l.states.front();
        if (!def.empty()) {
            int h = AnimatorHash(def);
            // Accepts the short name or the full path, such as "Idle" or "Base.Idle". FindState
            // would not do here: it looks for short names through c_.layers, and this layer is not
            // in there yet.
            auto it = std::find_if(l.states.begin(), l.states.end(), [&](int s) {
                return c_.states[static_cast<size_t>(s)].shortHash == h ||
                       c_.states[static_cast<size_t>(s)].fullHash == h;
            });
            if (it == l.states.end()) Fail("{}: no state '{}' in layer '{}'", At(at, "defaultState"), def, l.name);
            l.defaultState = *it;
        }
        c_.layers.push_back(std::move(l));
    }

    // Second pass over a layer. It relies on DeclareLayer having added exactly one state per JSON
    // entry, in order, so that l.states[i] belongs to states[i].
    void FillLayer(const json& j, int index, const std::string& at) {
        // Reading a missing key from a const json object is undefined, but DeclareLayer has
        // already refused a layer without states.
        const json& states = j["states"];
        const AnimatorLayer& l = c_.layers[static_cast<size_t>(index)];
        for (size_t i = 0; i < states.size(); ++i) {
            std::string sat = At(At(at, "states"), i);
            int si = l.states[i];
            const json& sj = states[i];
            {
                AnimatorState& s = c_.states[static_cast<size_t>(si)];
                s.speed = NumberOr(sj, "speed", 1.0f, sat);
                s.speedParameter = ParameterByName(sj, "speedParameter", sat, true);
                s.cycleOffset = NumberOr(sj, "cycleOffset", 0.0f, sat);
                s.cycleOffsetParameter = ParameterByName(sj, "cycleOffsetParameter", sat, true);
            }
            if (const json* m = Member(sj, "motion")) {
                // The state index goes along because ReadMotion also appends to that state's
                // leafClips. A result of -1 leaves the state empty.
                int motion = ReadMotion(*m, At(sat, "motion"), si);
                c_.states[static_cast<size_t>(si)].motion = motion;
            }
            const json& hooks = ArrayOrEmpty(sj, "hooks", sat);
            for (size_t h = 0; h < hooks.size(); ++h) {
                if (!hooks[h].is_string()) Fail("{}: expected a hook name", At(At(sat, "hooks"), h));
                std::string name = hooks[h].get<std::string>();
                // Registration is checked at load time, so a hook has to be registered before the
                // controller that names it is loaded.
                if (!StateHookRegistry::Has(name)) {
                    Log::Error("{}: {}: no state hook '{}' is registered; left out", source_, At(sat, "hooks"), name);
                    continue;
                }
                c_.states[static_cast<size_t>(si)].hooks.push_back(std::move(name));
            }
            const json& transitions = ArrayOrEmpty(sj, "transitions", sat);
            for (size_t t = 0; t < transitions.size(); ++t) {
                AnimatorTransition tr = ReadTransition(transitions[t], At(At(sat, "transitions"), t), index);
                c_.states[static_cast<size_t>(si)].transitions.push_back(std::move(tr));
            }
            // Has to follow ReadMotion, which fills leafClips. The maximum runs over the states of
            // all layers.
            c_.maxLeaves =
                std::max(c_.maxLeaves, static_cast<int>(c_.states[static_cast<size_t>(si)].leafClips.size()));
        }
    }

    // Clips are matched by pointer, not by content. A clip object used in several places gets one
    // entry, while two equal clips held in separate objects get two.
    int ClipIndex(const std::shared_ptr<AnimationClip>& clip) {
        auto it = std::find(c_.clips.begin(), c_.clips.end(), clip);
        if (it != c_.clips.end()) return static_cast<int>(it - c_.clips.begin());
        c_.clips.push_back(clip);
        return static_cast<int>(c_.clips.size()) - 1;
    }

    // A clip by content path or inline; null (logged) when a named clip cannot be loaded.
    std::shared_ptr<AnimationClip> ReadClip(const json& j, const std::string& where) {
        if (j.is_string()) {
            auto clip = Assets::Load<AnimationClip>(j.get<std::string>());
            if (!clip)
                Log::Error("{}: {}: clip '{}' could not be loaded; the motion is left empty", source_, where,
                           j.get<std::string>());
            return clip;
        }
        if (j.is_object()) {
            std::string error;
            auto clip = AnimationClip::FromJson(j, fmt::format("{}", where), error);
            // Broken inline data fails the whole controller, unlike a named clip that cannot be
            // loaded, which only leaves its motion empty.
            if (!clip) Fail("{}", error);
            return clip;
        }
        Fail("{}: expected a clip path or an inline clip", where);
    }

    // ReadMotion calls this once a motion is complete, so children get lower indices than their
    // tree: a tree of two clips in an empty list takes 0 and 1 for the clips and 2 for itself.
    int AddMotion(Motion m) {
        c_.motions.push_back(std::move(m));
        return static_cast<int>(c_.motions.size()) - 1;
    }

    // The limit counts blend trees only, not the clips in them: 32 nested trees are accepted and
    // the 33rd fails.
    static constexpr int kMaxBlendDepth = 32;
    int blendDepth_ = 0; // blend trees being read, outermost first

    // Reads a clip or a blend tree, calling itself for each child, and returns its index in
    // c_.motions. A return of -1 means there is nothing to play, and each caller has to handle it.
    int ReadMotion(const json& j, const std::string& where, int state) {
        if (j.is_string() || (j.is_object() && !Member(j, "blend"))) {
            // Three forms are accepted: a plain path, an object whose "clip" holds a path or an
            // inline clip, and an object that is itself the inline clip.
            const json& clipJson = j.is_string() ? j : (Member(j, "clip") ? j["clip"] : j);
            auto clip = ReadClip(clipJson, where);
            if (!clip) return -1;
            Motion m;
            m.kind = MotionKind::Clip;
            m.clip = ClipIndex(clip);
            // Each use of a clip takes its own leaf slot, even when the clip repeats. A state that
            // uses clip 4 twice gets leafClips {4, 4} and leaves 0 and 1, while c_.clips holds the
            // clip once.
            auto& leaves = c_.states[static_cast<size_t>(state)].leafClips;
            m.leaf = static_cast<int>(leaves.size());
            leaves.push_back(m.clip);
            return AddMotion(std::move(m));
        }
        if (!j.is_object()) Fail("{}: expected a clip or a blend tree", where);
        // Blend trees are read recursively; a nesting far deeper than any real tree would overflow the stack.
        if (blendDepth_ >= kMaxBlendDepth) Fail("{}: blend trees nested more than {} deep", where, kMaxBlendDepth);
        // The destructor lowers the depth on every way out, including the early return below and
        // an exception from a nested read.
        struct Nesting {
            int& depth;
            explicit Nesting(int& d) : depth(++d) {}
            ~Nesting() { --depth; }
        } nesting(blendDepth_);
        std::string blend = StringOr(j, "blend", "", where);
        Motion m;
        if (blend == "1d") {
            m.kind = MotionKind::Blend1D;
            m.parameterX = ParameterByName(j, "parameter", where, true);
            if (m.parameterX < 0) Fail("{}: a 1d blend tree needs a float parameter", At(where, "parameter"));
        } else if (blend == "2d") {
            m.kind = MotionKind::Blend2D;
            const json* ps = Member(j, "parameters");
            if (!ps || !ps->is_array() || ps->size() != 2 || !(*ps)[0].is_string() || !(*ps)[1].is_string())
                Fail("{}: a 2d blend tree needs two float parameters", At(where, "parameters"));
            // ParameterByName looks a name up under a key, so each array element is wrapped in a
            // small object to go through the same checks.
            json px = {{"p", (*ps)[0]}}, py = {{"p", (*ps)[1]}};
            m.parameterX = ParameterByName(px, "p", At(where, "parameters"), true);
            m.parameterY = ParameterByName(py, "p", At(where, "parameters"), true);
        } else {
            Fail("{}: unknown blend '{}' (1d or 2d)", At(where, "blend"), blend);
        }
        const json& children = ArrayOrEmpty(j, "children", where);
        if (children.empty()) Fail("{}: a blend tree needs children", At(where, "children"));
        if (children.size() > static_cast<size_t>(kMaxBlendChildren))
            Fail("{}: a blend tree takes at most {} children", At(where, "children"), kMaxBlendChildren);
        for (size_t i = 0; i < children.size(); ++i) {
            std::string cat = At(At(where, "children"), i);
            RequireObject(children[i], cat);
            const json* cm = Member(children[i], "motion");
            if (!cm) Fail("{}: missing motion", cat);
            MotionChild child;
            // The child is read before its threshold or position, yet those are still checked when
            // the result is -1. A clip that fails to load does not hide a malformed entry.
            child.motion = ReadMotion(*cm, At(cat, "motion"), state);
            if (m.kind == MotionKind::Blend1D) {
                const json* t = Member(children[i], "threshold");
                if (!t) Fail("{}: missing threshold", cat);
                child.threshold = Number(*t, At(cat, "threshold"));
            } else {
                const json* p = Member(children[i], "position");
                if (!p || !p->is_array() || p->size() != 2) Fail("{}: expected [x, y]", At(cat, "position"));
                child.position = {Number((*p)[0], At(cat, "position")), Number((*p)[1], At(cat, "position"))};
            }
            // A child without a motion is dropped and the tree blends those that remain.
            if (child.motion >= 0) m.children.push_back(child);
        }
        // The file may list thresholds in any order; equal ones keep their file order. Leaf slots
        // were given out while reading, so after sorting they need not rise along the children.
        if (m.kind == MotionKind::Blend1D)
            std::stable_sort(m.children.begin(), m.children.end(),
                             [](const MotionChild& a, const MotionChild& b) { return a.threshold < b.threshold; });
        // A tree that lost all its children counts as empty too, so its parent drops it in turn,
        // up to the state itself.
        if (m.children.empty()) return -1;
        return AddMotion(std::move(m));
    }

    AnimatorTransition ReadTransition(const json& j, const std::string& at, int layer) {
        RequireObject(j, at);
        AnimatorTransition t;
        std::string to = RequiredString(j, "to", at);
        // The layer restricts the search, so a transition cannot lead into another layer. The
        // target may be a short name or a full path.
        t.destination = c_.FindState(AnimatorHash(to), layer);
        if (t.destination < 0)
            Fail("{}: no state '{}' in layer '{}'", At(at, "to"), to, c_.layers[static_cast<size_t>(layer)].name);
        const json* exit = Member(j, "exitTime");
        // Giving "exitTime" is enough to switch the exit time on, but an explicit "hasExitTime"
        // wins. With "hasExitTime" true and no "exitTime", the value is 1, the end of one pass
        // through the source.
        t.hasExitTime = BoolOr(j, "hasExitTime", exit != nullptr, at);
        t.exitTime = exit ? Number(*exit, At(at, "exitTime")) : 1.0f;
        // A negative duration becomes 0, an immediate switch.
        t.duration = std::max(0.0f, NumberOr(j, "duration", 0.0f, at));
        t.fixedDuration = BoolOr(j, "fixedDuration", false, at);
        t.offset = NumberOr(j, "offset", 0.0f, at);
        const json& conds = ArrayOrEmpty(j, "conditions", at);
        for (size_t i = 0; i < conds.size(); ++i) {
            std::string cat = At(At(at, "conditions"), i);
            RequireObject(conds[i], cat);
            TransitionCondition c;
            c.parameter = ParameterByName(conds[i], "parameter", cat, false);
            if (c.parameter < 0) Fail("{}: missing parameter", cat);
            AnimatorParameterType type = c_.parameters[static_cast<size_t>(c.parameter)].type;
            bool flag = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
            // Conditions on bool and trigger parameters may leave out the mode and then mean "if".
            std::string mode = StringOr(conds[i], "mode", flag ? "if" : "", cat);
            if (mode == "if")
                c.mode = ConditionMode::If;
            else if (mode == "ifNot")
                c.mode = ConditionMode::IfNot;
            else if (mode == "greater")
                c.mode = ConditionMode::Greater;
            else if (mode == "less")
                c.mode = ConditionMode::Less;
            else if (mode == "equals")
                c.mode = ConditionMode::Equals;
            else if (mode == "notEqual")
                c.mode = ConditionMode::NotEqual;
            else
                Fail("{}: unknown mode '{}' (if, ifNot, greater, less, equals, notEqual)", At(cat, "mode"), mode);
            bool flagMode = c.mode == ConditionMode::If || c.mode == ConditionMode::IfNot;
            // Bool and trigger parameters go only with if and ifNot, int and float only with the
            // comparisons; a mix in either direction fails here.
            if (flag != flagMode) Fail("{}: mode '{}' does not suit the parameter's type", At(cat, "mode"), mode);
            // Exact equality is unreliable for floats, so only int parameters may use equals and
            // notEqual.
            if (type == AnimatorParameterType::Float &&
                (c.mode == ConditionMode::Equals || c.mode == ConditionMode::NotEqual))
                Fail("{}: float parameters compare with greater or less", At(cat, "mode"));
            c.threshold = NumberOr(conds[i], "threshold", 0.0f, cat);
            t.conditions.push_back(c);
        }
        // With neither an exit time nor a condition, nothing would say when the transition fires.
        if (!t.hasExitTime && t.conditions.empty()) Fail("{}: a transition needs an exit time or conditions", at);
        return t;
    }

    // Merges the bone tracks of all clips into one channel per distinct path and notes, per clip,
    // which channel each track feeds. If one clip moves "Hips" and another rotates it, they share
    // a channel whose kinds is 1 | 2 = 3.
    void GatherChannels() {
        c_.clipBoneChannels.resize(c_.clips.size());
        c_.clipPropertyChannels.resize(c_.clips.size());
        for (size_t ci = 0; ci < c_.clips.size(); ++ci) {
            const AnimationClip& clip = *c_.clips[ci];
            for (const BoneTrack& b : clip.bones) {
                auto it = std::find_if(c_.boneChannels.begin(), c_.boneChannels.end(),
                                       [&](const BoneChannel& ch) { return ch.path == b.path; });
                if (it == c_.boneChannels.end()) {
                    c_.boneChannels.push_back({b.path, 0});
                    // push_back may move the array and invalidate the iterator, so it is taken
                    // again.
                    it = c_.boneChannels.end() - 1;
                }
                if (!b.position.Empty()) it->kinds |= BoneChannel::kPosition;
                if (!b.rotation.Empty()) it->kinds |= BoneChannel::kRotation;
                if (!b.scale.Empty()) it->kinds |= BoneChannel::kScale;
                c_.clipBoneChannels[ci].push_back(static_cast<int>(it - c_.boneChannels.begin()));
            }
            // An ignored track still gets its -1 entry, which keeps this list in step with
            // clip.properties.
            for (const PropertyTrack& p : clip.properties)
                c_.clipPropertyChannels[ci].push_back(PropertyChannelOf(clip, p));
        }
    }

    // Finds the channel for this path and property, or opens one at the end of the list. Returns
    // -1 for a track that is to be ignored.
    int PropertyChannelOf(const AnimationClip& clip, const PropertyTrack& p) {
        for (size_t i = 0; i < c_.propertyChannels.size(); ++i)
            if (c_.propertyChannels[i].path == p.path && c_.propertyChannels[i].property == p.property)
                return static_cast<int>(i);
        const PropertyBinder* binder = PropertyBindings::Find(p.property);
        if (!binder) {
            Log::Warning("{}: clip '{}' animates '{}', which no module registers; the track is ignored", source_,
                         clip.Name(), p.property);
            return -1;
        }
        if (binder->count != p.keys.dims) {
            Log::Warning("{}: clip '{}' gives {} values per key for '{}', which takes {}; the track is ignored",
                         source_, clip.Name(), p.keys.dims, p.property, binder->count);
            return -1;
        }
        // The running total is the new channel's offset and grows afterwards. Binders of 3 and
        // then 1 floats get offsets 0 and 3, for a total of 4.
        c_.propertyChannels.push_back({p.path, p.property, binder, c_.propertyFloats});
        c_.propertyFloats += binder->count;
        return static_cast<int>(c_.propertyChannels.size()) - 1;
    }

    // An entry containing a slash is matched from the start of the path, one without a slash
    // against each segment. Both also cover everything below the bone they match.
    static bool InMask(const std::string& path, const std::vector<std::string>& mask) {
        for (const std::string& m : mask) {
            if (m.find('/') != std::string::npos || m.empty()) {
                // The character after the prefix must be a slash, so "Root/Arm" covers
                // "Root/Arm/Hand" but not "Root/Armor".
                if (path == m || (path.size() > m.size() && path.compare(0, m.size(), m) == 0 && path[m.size()] == '/'))
                    return true;
                continue;
            }
            // A bare bone name: that bone wherever it is, and everything below it.
            size_t start = 0;
            // Walks the path segment by segment. For "Arm" in "Root/Arm/Hand" it compares "Root",
            // then "Arm", and matches. After the last segment start is one past the size, which
            // ends the loop.
            while (start <= path.size()) {
                size_t end = path.find('/', start);
                if (end == std::string::npos) end = path.size();
                if (path.compare(start, end - start, m) == 0 && end - start == m.size()) return true;
                start = end + 1;
            }
        }
        return false;
    }

    // Turns each layer's mask names into one flag per bone channel, in the order of boneChannels.
    // A mask that matches no channel leaves all flags at 0 and is not reported.
    void BuildMasks() {
        for (AnimatorLayer& l : c_.layers) {
            l.channelMask.assign(c_.boneChannels.size(), 1);
            if (l.mask.empty()) continue;
            for (size_t i = 0; i < c_.boneChannels.size(); ++i)
                l.channelMask[i] = InMask(c_.boneChannels[i].path, l.mask) ? 1 : 0;
        }
    }

    // Held by reference, so the controller has to outlive the Compiler.
    AnimatorController& c_;
    std::string source_;
};
} // namespace

int AnimatorController::FindParameter(int hash) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].hash == hash) return static_cast<int>(i);
    return -1;
}

// Full paths are tried across all states before any short name, so a full match wins. With layer
// -1, a short name found in several layers gives the state in the lowest one.
int AnimatorController::FindState(int hash, int layer) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].fullHash == hash && (layer < 0 || states[i].layer == layer)) return static_cast<int>(i);
    for (size_t li = 0; li < layers.size(); ++li) {
        if (layer >= 0 && static_cast<int>(li) != layer) continue;
        for (int s : layers[li].states)
            if (states[static_cast<size_t>(s)].shortHash == hash) return s;
    }
    return -1;
}

// Compares the text itself rather than the hash, unlike the two lookups above.
int AnimatorController::FindLayer(std::string_view name) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == name) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const json& j, std::string_view source,
                                                                 std::string& error) {
    auto c = std::make_shared<AnimatorController>();
    try {
        // Exceptions thrown by the JSON library derive from std::exception too, so they end up in
        // the same error text as the compiler's own failures.
        Compiler(*c, source).Run(j);
    } catch (const std::exception& e) {
        error = fmt::format("{}: {}", source, e.what());
        // The half-built controller is released here, so callers get a complete one or null.
        return nullptr;
    }
    return c;
}

} // namespace engine
