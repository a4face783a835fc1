/*
 * Turns clip JSON into an AnimationClip and computes how far the root moves between two normalized
 * times. The read helpers report bad data by throwing, and FromJson catches at a single place, so
 * a caller gets a fully checked clip or null with a message. Parsing keeps key times in order and
 * settles the clip length last, because the default length comes from the latest key or event.
 * RootDelta depends on that length to turn normalized time into seconds.
 */
#include "engine/animation/AnimationClip.h"

#include "engine/animation/AnimatorHash.h"
#include "engine/scene/JsonRead.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
using nlohmann::json;
using namespace jsonread;

// Keys as [[time, v0, v1, ...], ...] with `dims` values each (`dims` 0: taken from the first key).
FloatKeys ReadFloatKeys(const json& j, int dims, const std::string& where) {
    // Values are stored flat, so key i starts at values[i * dims]. With dims 0, the keys [[0, 1,
    // 0], [1, 0, 1]] fix dims at 2 from the first entry, and a later key of another size is
    // rejected. An empty list is accepted here and leaves dims as passed; callers that need keys
    // check for themselves.
    FloatKeys k;
    if (!j.is_array()) Fail("{}: expected a list of keys [time, values...]", where);
    for (size_t i = 0; i < j.size(); ++i) {
        const json& key = j[i];
        std::string at = At(where, i);
        if (!key.is_array() || key.size() < 2) Fail("{}: expected [time, values...]", at);
        int n = static_cast<int>(key.size()) - 1;
        if (dims == 0) dims = n;
        if (n != dims) Fail("{}: expected {} values after the time, found {}", at, dims, n);
        float t = Number(key[0], At(at, size_t{0}));
        // Equal times pass, only a step backwards fails. LastKeyTime depends on this order when it
        // takes back() as the latest time of a track.
        if (!k.times.empty() && t < k.times.back()) Fail("{}: key times must not decrease", at);
        k.times.push_back(t);
        for (int d = 1; d <= dims; ++d)
            k.values.push_back(Number(key[static_cast<size_t>(d)], At(at, static_cast<size_t>(d))));
    }
    k.dims = dims;
    return k;
}

// Rotation keys as [time, x, y, z] (Euler degrees) or [time, x, y, z, w] (a quaternion).
QuatKeys ReadQuatKeys(const json& j, const std::string& where) {
    QuatKeys k;
    if (!j.is_array()) Fail("{}: expected a list of keys", where);
    for (size_t i = 0; i < j.size(); ++i) {
        const json& key = j[i];
        std::string at = At(where, i);
        if (!key.is_array() || (key.size() != 4 && key.size() != 5))
            Fail("{}: expected [time, x, y, z] in degrees or [time, x, y, z, w]", at);
        // The size check above limits a key to 4 or 5 numbers, so this array holds either form.
        float v[5];
        for (size_t d = 0; d < key.size(); ++d) v[d] = Number(key[d], At(at, d));
        if (!k.times.empty() && v[0] < k.times.back()) Fail("{}: key times must not decrease", at);
        k.times.push_back(v[0]);
        // The file puts w last while the Quat constructor takes it first, hence v[4] in front.
        // Normalizing lets the file hold rounded components.
        Quat q = key.size() == 4 ? math::Euler({v[1], v[2], v[3]}) : glm::normalize(Quat(v[4], v[1], v[2], v[3]));
        k.values.push_back(q);
    }
    return k;
}

Vec3 ReadVec3(const json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 3) Fail("{}: expected [x, y, z]", where);
    return {Number(j[0], At(where, size_t{0})), Number(j[1], At(where, size_t{1})), Number(j[2], At(where, size_t{2}))};
}

// Latest time of any key or event. The result starts at 0, so a clip without keys and events
// yields 0, which FromJson replaces with a length of 1. Events are scanned one by one, so this
// does not need them sorted.
float LastKeyTime(const AnimationClip& c) {
    float t = 0;
    auto take = [&](const std::vector<float>& times) {
        if (!times.empty()) t = std::max(t, times.back());
    };
    for (auto& b : c.bones) {
        take(b.position.times);
        take(b.rotation.times);
        take(b.scale.times);
    }
    for (auto& p : c.properties) take(p.keys.times);
    take(c.rootMotion.position.times);
    take(c.rootMotion.rotation.times);
    for (auto& e : c.events) t = std::max(t, e.time);
    return t;
}

// Root position and rotation at a normalized time, with whole loops accumulated.
void RootAt(const AnimationClip& c, float normalized, Vec3& position, Quat& rotation) {
    const ClipRootMotion& r = c.rootMotion;
    float cycles = 0, phase = normalized;
    if (c.loop) {
        // floor also handles time before the start: -0.25 gives cycles -1 and phase 0.75. At
        // exactly 1 the phase is 0 with one whole cycle, so the position continues from the end of
        // the loop instead of jumping back.
        cycles = std::floor(normalized);
        phase = normalized - cycles;
    } else {
        phase = std::clamp(normalized, 0.0f, 1.0f);
    }
    float t = phase * c.length;
    Vec3 p = r.position.Empty() ? Vec3(0) : r.position.SampleVec3(t);
    Quat q = r.rotation.Sample(t);
    if (cycles != 0) {
        // A whole loop moves by (end - start) in the frame of the loop's start.
        Vec3 p0 = r.position.Empty() ? Vec3(0) : r.position.SampleVec3(0);
        Vec3 p1 = r.position.Empty() ? Vec3(0) : r.position.SampleVec3(c.length);
        Quat q0 = r.rotation.Sample(0), q1 = r.rotation.Sample(c.length);
        Quat loopTurn = glm::inverse(q0) * q1;
        Vec3 loopMove = glm::inverse(q0) * (p1 - p0);
        Vec3 base(0);
        Quat turn(1, 0, 0, 0);
        int n = static_cast<int>(std::abs(cycles));
        // Each pass adds one loop's move, rotated by the turns of the loops before it. A loop that
        // moves 2 forward and turns 90 degrees therefore walks round a square instead of going
        // straight on. The move must be added before turn is updated.
        for (int i = 0; i < n && i < 64; ++i) {
            base += turn * loopMove;
            turn = turn * loopTurn;
        }
        // Going back is the inverse of the forward transform, and base needs the forward turn, so
        // it is computed before turn is inverted. One straight loop of (0, 0, 2) becomes (0, 0,
        // -2).
        if (cycles < 0) {
            base = -(glm::inverse(turn) * base);
            turn = glm::inverse(turn);
        }
        // Both the position and the rotation within the loop are measured from the first key, then
        // placed on top of the whole loops.
        position = base + turn * (glm::inverse(q0) * (p - p0));
        rotation = turn * (glm::inverse(q0) * q);
        return;
    }
    // Measured from the pose at time 0, so a root that is keyed away from the origin still starts
    // with no offset.
    Vec3 p0 = r.position.Empty() ? Vec3(0) : r.position.SampleVec3(0);
    Quat q0 = r.rotation.Sample(0);
    position = glm::inverse(q0) * (p - p0);
    rotation = glm::inverse(q0) * q;
}

} // namespace

// Velocity motion needs only the elapsed time, while keyed motion evaluates the root at both ends
// and expresses the difference in the frame at `from`. The outputs are set to no motion first,
// which is what a clip without root motion returns. A `to` below `from` gives the motion
// backwards.
void AnimationClip::RootDelta(float from, float to, Vec3& position, Quat& rotation) const {
    position = Vec3(0);
    rotation = Quat(1, 0, 0, 0);
    switch (rootMotion.kind) {
    case RootMotionKind::None: return;
    case RootMotionKind::Velocity: {
        float a = from, b = to;
        // Past the end a clip that does not loop adds nothing: from 0.9 to 1.3 in a 2 s clip
        // counts as (1 - 0.9) * 2 = 0.2 s.
        if (!loop) {
            a = std::clamp(a, 0.0f, 1.0f);
            b = std::clamp(b, 0.0f, 1.0f);
        }
        float seconds = (b - a) * length;
        // At 90 degrees per second over 0.5 s, turn is 45, and the displacement below is rotated
        // by 22.5.
        float turn = rootMotion.angularVelocity * seconds;
        // Moving while turning at a steady rate: use the heading at the middle of the step.
        Quat half = math::AngleAxis(turn * 0.5f, math::kUp);
        position = half * (rootMotion.velocity * seconds);
        rotation = math::AngleAxis(turn, math::kUp);
        return;
    }
    case RootMotionKind::Keyed: {
        Vec3 pa, pb;
        Quat qa, qb;
        RootAt(*this, from, pa, qa);
        RootAt(*this, to, pb, qb);
        position = glm::inverse(qa) * (pb - pa);
        rotation = glm::inverse(qa) * qb;
        return;
    }
    }
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const json& j, std::string_view source, std::string& error) {
    auto clip = std::make_shared<AnimationClip>();
    try {
        RequireObject(j, "");
        clip->SetName(StringOr(j, "name", "", ""));
        clip->loop = BoolOr(j, "loop", false, "");
        clip->gravityWeight = NumberOr(j, "gravityWeight", 1.0f, "");
        if (clip->gravityWeight < 0 || clip->gravityWeight > 1) Fail("gravityWeight: expected a value in [0, 1]");

        const json& bones = ArrayOrEmpty(j, "bones", "");
        for (size_t i = 0; i < bones.size(); ++i) {
            std::string at = At("bones", i);
            RequireObject(bones[i], at);
            BoneTrack b;
            b.path = StringOr(bones[i], "path", "", at);
            if (auto* p = Member(bones[i], "position")) b.position = ReadFloatKeys(*p, 3, At(at, "position"));
            if (auto* r = Member(bones[i], "rotation")) b.rotation = ReadQuatKeys(*r, At(at, "rotation"));
            if (auto* s = Member(bones[i], "scale")) b.scale = ReadFloatKeys(*s, 3, At(at, "scale"));
            // A bone whose key lists are present but empty is rejected like one that has none.
            if (b.position.Empty() && b.rotation.Empty() && b.scale.Empty())
                Fail("{}: a bone needs position, rotation or scale keys", at);
            clip->bones.push_back(std::move(b));
        }

        const json& props = ArrayOrEmpty(j, "properties", "");
        for (size_t i = 0; i < props.size(); ++i) {
            std::string at = At("properties", i);
            RequireObject(props[i], at);
            PropertyTrack p;
            p.path = StringOr(props[i], "path", "", at);
            p.property = RequiredString(props[i], "property", at);
            const json* keys = Member(props[i], "keys");
            if (!keys) Fail("{}: missing keys", At(at, "keys"));
            // Passing 0 lets the first key set the width, so properties of one value and of
            // several share this path. That is also why an empty list is refused next: it would
            // leave the width unknown.
            p.keys = ReadFloatKeys(*keys, 0, At(at, "keys"));
            if (p.keys.Empty()) Fail("{}: expected at least one key", At(at, "keys"));
            clip->properties.push_back(std::move(p));
        }

        if (const json* rm = Member(j, "rootMotion")) {
            RequireObject(*rm, "rootMotion");
            ClipRootMotion& r = clip->rootMotion;
            // Either member alone selects Velocity, and the other keeps its zero default. An
            // object with none of the four members leaves the kind at None.
            if (Member(*rm, "velocity") || Member(*rm, "angularVelocity")) {
                r.kind = RootMotionKind::Velocity;
                if (auto* v = Member(*rm, "velocity")) r.velocity = ReadVec3(*v, "rootMotion.velocity");
                r.angularVelocity = NumberOr(*rm, "angularVelocity", 0.0f, "rootMotion");
            }
            if (Member(*rm, "position") || Member(*rm, "rotation")) {
                // The kind was set just above, so Velocity here means that both forms were given.
                if (r.kind == RootMotionKind::Velocity)
                    Fail("rootMotion: give either velocity/angularVelocity or position/rotation keys, not both");
                r.kind = RootMotionKind::Keyed;
                if (auto* p = Member(*rm, "position")) r.position = ReadFloatKeys(*p, 3, "rootMotion.position");
                if (auto* q = Member(*rm, "rotation")) r.rotation = ReadQuatKeys(*q, "rootMotion.rotation");
            }
        }

        const json& events = ArrayOrEmpty(j, "events", "");
        for (size_t i = 0; i < events.size(); ++i) {
            std::string at = At("events", i);
            RequireObject(events[i], at);
            ClipEvent e;
            e.name = RequiredString(events[i], "name", at);
            e.nameHash = AnimatorHash(e.name);
            const json* t = Member(events[i], "time");
            if (!t) Fail("{}: missing time", At(at, "time"));
            e.time = Number(*t, At(at, "time"));
            e.floatParameter = NumberOr(events[i], "float", 0.0f, at);
            // The cast drops the fraction, so 2.7 becomes 2.
            e.intParameter = static_cast<int>(NumberOr(events[i], "int", 0.0f, at));
            e.stringParameter = StringOr(events[i], "string", "", at);
            clip->events.push_back(std::move(e));
        }
        // Stable, so events at the same time keep their order from the file.
        std::stable_sort(clip->events.begin(), clip->events.end(),
                         [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });

        float last = LastKeyTime(*clip);
        // Without a "length" member, a last key at 1.5 s makes the clip 1.5 s long. A given length
        // wins, even when keys lie beyond it.
        clip->length = NumberOr(j, "length", last > 0 ? last : 1.0f, "");
        // Negating the comparison rejects NaN along with zero and negative numbers.
        if (!(clip->length > 0)) Fail("length: expected a positive number of seconds");
        // Can run only once the length is final, since a given length may be shorter than the last
        // event time.
        for (size_t i = 0; i < clip->events.size(); ++i)
            if (clip->events[i].time < 0 || clip->events[i].time > clip->length)
                Fail("events: '{}' at {} s lies outside the clip (0 to {} s)", clip->events[i].name,
                     clip->events[i].time, clip->length);
    } catch (const std::exception& e) {
        error = fmt::format("{}: {}", source, e.what());
        return nullptr;
    }
    return clip;
}

} // namespace engine
