// Animation: keyframed clips over the shared rig and the controllers of the player character and of
// the enemies (melee and ranged), plus tiny single-state controllers that the showcase scene uses.
//
// Angles are Euler degrees per bone (applied Z, X, Y). On this rig a negative X turn swings a limb
// forward, a positive X turn bends a knee backward or leans the spine forward, and Z spreads the arms.
#include "Rig.h"

#include <array>
#include <functional>
#include <map>

namespace contentgen {
namespace {

// Rotations are indexed by the rig's bone numbers. A pose function sets just the bones it moves;
// the rest keep zero rotation, and a whole-body clip writes those zeros as keys too, so it
// overrides such bones instead of leaving them free.
struct Pose {
    std::array<vec3, kBoneCount> rot{};
    vec3 hips{0, 0.95f, 0}; ///< hips local position
};

using PoseFn = std::function<Pose(float phase)>; // phase in [0, 1)

// Describes one clip apart from its keys. The length must match the time of the last key handed to
// WriteClip, which doesn't compare the two. One-shot clips have to clear loop, since looping is
// the default.
struct ClipSpec {
    std::string name;
    float length = 1;
    bool loop = true;
    // Travel of the whole body per second. Stride moves the hips up and down but never along, so
    // the distance covered by a walk or run clip is carried by this value alone.
    vec3 velocity{0};
    std::vector<int> bones;                            ///< bones written; empty: every bone and the hips position
    std::vector<std::pair<float, std::string>> events; ///< (seconds, name)
};

std::vector<int> AllBones() {
    std::vector<int> b;
    b.reserve(kBoneCount);
    for (int i = 0; i < kBoneCount; ++i) b.push_back(i);
    return b;
}
std::vector<int> ArmBones(bool right) {
    return right ? std::vector<int>{kRightUpperArm, kRightLowerArm, kRightHand}
                 : std::vector<int>{kLeftUpperArm, kLeftLowerArm, kLeftHand};
}

// Writers and controllers both build clip paths here, so a controller can name a clip it didn't
// write. Nothing checks that the file exists; a misspelled name yields a path to no clip.
std::string ClipPath(const std::string& name) { return "animation/clips/" + name + ".clip.json"; }

/// Writes a clip from poses at the given times (seconds, ascending).
std::string WriteClip(const ClipSpec& spec, const std::vector<std::pair<float, Pose>>& keys) {
    Json j;
    j["name"] = spec.name;
    j["length"] = R(spec.length);
    j["loop"] = spec.loop;
    // A clip that stays in place carries no rootMotion entry at all, rather than one with zero
    // velocity.
    if (spec.velocity != vec3(0)) j["rootMotion"] = {{"velocity", J(spec.velocity)}, {"angularVelocity", 0}};
    bool full = spec.bones.empty();
    std::vector<int> bones = full ? AllBones() : spec.bones;
    Json tracks = Json::array();
    // The hips get a position track first, and the rotation loop below completes it. Clips limited
    // to some bones skip this, so they leave the body's height and place to whatever else is
    // playing.
    if (full) {
        Json pos = Json::array();
        for (auto& [t, p] : keys) pos.push_back({R(t), R(p.hips.x), R(p.hips.y), R(p.hips.z)});
        tracks.push_back({{"path", RigPath(kHips)}, {"position", pos}});
    }
    for (int b : bones) {
        Json rot = Json::array();
        for (auto& [t, p] : keys) rot.push_back({R(t), R(p.rot[b].x, 2), R(p.rot[b].y, 2), R(p.rot[b].z, 2)});
        Json track = {{"path", RigPath(b)}, {"rotation", rot}};
        bool merged = false;
        // In a whole-body clip the hips already have a track from the position step. Their
        // rotation joins that track, so a path appears once in the file with both channels instead
        // of twice with one each.
        for (auto& existing : tracks)
            if (existing["path"] == track["path"]) {
                existing["rotation"] = rot;
                merged = true;
            }
        if (!merged) tracks.push_back(track);
    }
    j["bones"] = tracks;
    Json ev = Json::array();
    for (auto& [t, n] : spec.events) ev.push_back({{"time", R(t)}, {"name", n}});
    if (!ev.empty()) j["events"] = ev;
    std::string path = ClipPath(spec.name);
    WriteJson(path, j, true);
    // The path is handed back so that a caller can use the call directly as a state's motion.
    return path;
}

/// Samples a cyclic pose function at `count` even steps (the first key repeats at the end).
std::string WriteCycle(const ClipSpec& spec, const PoseFn& fn, int count = 12) {
    // Writes count + 1 keys. With 12 steps and a length of 2.4 s they fall 0.2 s apart, and the
    // key at 2.4 s samples phase 0 again, so the loop closes exactly. Twelve steps also put keys
    // right on phases 0.25 and 0.75, where a stride reaches its extremes. The count must be above
    // zero.
    std::vector<std::pair<float, Pose>> keys;
    for (int i = 0; i <= count; ++i) {
        float phase = static_cast<float>(i) / count;
        keys.push_back({phase * spec.length, fn(i == count ? 0.0f : phase)});
    }
    return WriteClip(spec, keys);
}

// Phase and shift are in whole turns, not radians: S(0.25) is 1 and S(0.5) is 0. In a looping
// pose, multiply the phase by whole numbers only; S(ph * 2) ends where it began, while S(ph * 1.5)
// would jump at the seam.
float S(float phase, float shift = 0) { return std::sin(2 * kPi * (phase + shift)); }
float C(float phase, float shift = 0) { return std::cos(2 * kPi * (phase + shift)); }
// Does not clamp, so t outside 0..1 runs past the end values.
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// ---- Player poses -------------------------------------------------------------------------------

/// Both pistols held forward at chest height.
void GunsReady(Pose& p, float sway = 0) {
    // The sway is added on one side and subtracted on the other, so the arms rock in opposite
    // directions. With no sway these angles equal readyU and readyL in WriteHandAttack; change
    // both together, or a shot will start and end away from the held pose.
    p.rot[kLeftUpperArm] = {-28 + sway, 4, -10};
    p.rot[kLeftLowerArm] = {-62, 0, 0};
    p.rot[kRightUpperArm] = {-28 - sway, -4, 10};
    p.rot[kRightLowerArm] = {-62, 0, 0};
}

// A slow breath. The hips are lowest at phase 0 (0.942) and highest at 0.5 (0.95). The neck turns
// against the chest with the same shift, which steadies the head, and the leg angles -2, 4 and -2
// add up to zero, which keeps the feet level.
Pose PlayerIdle(float ph) {
    Pose p;
    p.hips.y = 0.95f - 0.008f * (0.5f + 0.5f * C(ph));
    p.rot[kSpine] = {2 + 1.5f * S(ph), 0, 0};
    p.rot[kChest] = {1.5f * S(ph, 0.1f), 0, 0};
    p.rot[kNeck] = {-2 * S(ph, 0.1f), 0, 0};
    p.rot[kHead] = {0, 4 * S(ph * 1.0f, 0.25f), 0};
    p.rot[kLeftUpperLeg] = {-2, 0, -3};
    p.rot[kRightUpperLeg] = {-2, 0, 3};
    p.rot[kLeftLowerLeg] = {4, 0, 0};
    p.rot[kRightLowerLeg] = {4, 0, 0};
    p.rot[kLeftFoot] = {-2, 0, 0};
    p.rot[kRightFoot] = {-2, 0, 0};
    GunsReady(p, 2 * S(ph, 0.1f));
    return p;
}

/// Walking or running toward `dir` (x sideways, y forward): legs swing along the motion.
Pose Stride(float ph, vec2 dir, float swing, float knee, float bob, float lean) {
    Pose p;
    float s = S(ph), c = C(ph);
    p.hips.y = 0.95f - bob * 0.5f + bob * 0.5f * C(2 * ph); // lowest as each foot lands
    // A constant drop that grows with knee bend, so a run sits lower than a walk. For the run
    // (knee 85, bob 0.06) it is 0.034, which puts the hips at 0.95 - 0.06 - 0.034 = 0.856 as a
    // foot lands.
    p.hips.y -= knee * 0.0004f;
    // Hips turn one way while spine and chest turn the other: at s = 1 that is 6 - 5 - 4 = -3
    // degrees at the shoulders, a counter-swing to the legs. Scaling by dir.y removes the twist
    // from sideways steps.
    p.rot[kHips] = {0, 6 * s * dir.y, 0};
    // The lean applies to forward motion only; the fixed 3 degrees stay in each direction. The
    // head below takes back half the lean, so a run with lean 14 has the spine at 17 and the head
    // at -7.
    p.rot[kSpine] = {lean * std::max(dir.y, 0.0f) + 3, -5 * s * dir.y, 0};
    p.rot[kChest] = {0, -4 * s * dir.y, 0};
    p.rot[kHead] = {-lean * 0.5f * std::max(dir.y, 0.0f), 0, 0};
    // Left leg forward at phase 0.25 (its foot lands), right leg at 0.75.
    for (int side = 0; side < 2; ++side) {
        float sign = side ? 1.0f : -1.0f;    // left swings with -sin, right with +sin
        float legSwing = sign * s;           // -1: fully forward
        float forwardMoving = side ? -c : c; // > 0 while the leg travels forward
        int ul = side ? kRightUpperLeg : kLeftUpperLeg;
        float fwd = dir.y, sideways = dir.x;
        // Negative X swings a limb forward, so at phase 0.25 the left leg of a run is at 42 * -1 =
        // -42, fully forward, and the right at +42. Sideways motion uses Z at 0.6 of the swing,
        // with the sign following dir.x.
        p.rot[ul] = {swing * legSwing * fwd, 0, -swing * 0.6f * legSwing * sideways};
        // Indexing by ul + 1 and ul + 2 relies on the rig numbering a leg as upper leg, lower leg,
        // foot in a row. The knee bends while the leg travels forward, to clear the ground, and is
        // nearly straight under load: for a run the left knee is at 6 + 85 * 0.4 = 40 at phase 0
        // and at 6 when its foot lands.
        p.rot[ul + 1] = {6 + knee * std::max(forwardMoving, 0.0f) * (0.4f + 0.6f * std::abs(legSwing)), 0, 0};
        // Turns the foot against about a third of the leg's swing, so the sole doesn't tilt with
        // the whole thigh. With the leg at -42 the foot gets 14.7 - 4 = 10.7.
        p.rot[ul + 2] = {-0.35f * swing * legSwing * fwd - 4, 0, 0};
    }
    return p;
}

Pose PlayerWalk(float ph, vec2 dir) {
    Pose p = Stride(ph, dir, 26, 45, 0.035f, 6);
    GunsReady(p, 4 * S(ph));
    return p;
}

Pose PlayerRun(float ph) {
    Pose p = Stride(ph, {0, 1}, 42, 85, 0.06f, 14);
    GunsReady(p, 6 * S(ph));
    // Has to follow GunsReady, which assigns the arm angles outright and would wipe out an earlier
    // offset.
    p.rot[kLeftUpperArm].x -= 6;
    p.rot[kRightUpperArm].x -= 6;
    return p;
}

// The leg angles are chosen as a set: -88 + 100 - 14 leaves the foot pitched just -2 degrees,
// about level. Changing one of them, or the hip height of 0.5, means adjusting the others to keep
// the feet planted.
Pose PlayerCrouch(float ph) {
    Pose p;
    p.hips = {0, 0.5f, -0.05f};
    p.rot[kSpine] = {18, 0, 0};
    p.rot[kChest] = {8, 0, 0};
    p.rot[kNeck] = {-12, 0, 0};
    p.rot[kHead] = {-6, 14 * S(ph), 0};
    for (int side = 0; side < 2; ++side) {
        int ul = side ? kRightUpperLeg : kLeftUpperLeg;
        float out = side ? 1.0f : -1.0f;
        p.rot[ul] = {-88, 0, 6 * out};
        p.rot[ul + 1] = {100, 0, 0};
        p.rot[ul + 2] = {-14, 0, 0};
        int ua = side ? kRightUpperArm : kLeftUpperArm;
        // Four shakes per cycle, offset between the arms so they don't move in step. At
        // WriteCycle's default 12 steps one shake gets three keys, so a faster tremble needs a
        // higher count.
        float tremble = 3 * S(ph * 4, side * 0.3f);
        p.rot[ua] = {-150 + tremble, 0, 22 * out}; // hands up
        p.rot[ua + 1] = {-30, 0, 0};
        p.rot[ua + 2] = {-10, 0, 0};
    }
    return p;
}

Pose FallBack(float t) { // t 0..1 through the fall
    Pose p;
    // Eases out: fast at first, slowing toward the ground. At t = 0.5, e is already 0.75 and the
    // hips are at 0.95 - 0.75 * 0.75 = 0.3875.
    float e = 1 - (1 - t) * (1 - t);
    p.hips = {0, Lerp(0.95f, 0.2f, e), Lerp(0, -0.35f, e)};
    p.rot[kHips] = {Lerp(0, -78, e), 0, 0};
    p.rot[kSpine] = {Lerp(0, 10, e), 0, 0};
    p.rot[kHead] = {Lerp(0, 25, e), Lerp(0, 20, e), 0};
    for (int side = 0; side < 2; ++side) {
        float out = side ? 1.0f : -1.0f;
        int ul = side ? kRightUpperLeg : kLeftUpperLeg;
        // The side terms make the legs end differently, thighs at -70 and -50 and knees at 30 and
        // 55, so the body doesn't land in a mirrored pose.
        p.rot[ul] = {Lerp(0, -70 + side * 20, e), 0, 8 * out * e};
        p.rot[ul + 1] = {Lerp(5, 30 + side * 25, e), 0, 0};
        int ua = side ? kRightUpperArm : kLeftUpperArm;
        p.rot[ua] = {Lerp(-28, -40, e), 0, Lerp(10, 75, e) * out};
        p.rot[ua + 1] = {Lerp(-62, -15, e), 0, 0};
    }
    return p;
}

/// One hand's shot: raise to aim, fire at 0.08 s with a kick, settle, lower (0.4 s).
std::string WriteHandAttack(bool right, int variant) {
    // Variants 0, 1 and 2 aim at yaw -7, 0 and 7 and kick by 14, 17 and 20 degrees, so successive
    // shots differ. The formula centres on variant 1, and the controller loops over exactly these
    // three.
    float yaw = (variant - 1) * 7.0f, kick = 14.0f + variant * 3;
    float out = right ? 1.0f : -1.0f;
    auto arm = [&](vec3 upper, vec3 lower, vec3 hand) {
        Pose p;
        int ua = right ? kRightUpperArm : kLeftUpperArm;
        p.rot[ua] = upper;
        p.rot[ua + 1] = lower;
        p.rot[ua + 2] = hand;
        return p;
    };
    vec3 readyU{-28, -4 * out, 10 * out}, readyL{-62, 0, 0};
    vec3 aimU{-84, -6 * out + yaw, 6 * out}, aimL{-8, 0, 0};
    // Begins and ends in the ready pose, so the arm returns to where the body clips hold it.
    // Negative X raises the arm, hence the subtracted kick: for variant 1 the upper arm peaks at
    // -84 - 17 = -101 and the lower at -8 - 13.6 = -21.6.
    std::vector<std::pair<float, Pose>> keys = {
        {0.0f, arm(readyU, readyL, {0, 0, 0})},
        {0.06f, arm(aimU, aimL, {0, 0, 0})},
        {0.1f, arm(aimU + vec3(-kick, 0, 0), aimL + vec3(-kick * 0.8f, 0, 0), {-10, 0, 0})},
        {0.2f, arm(aimU + vec3(-2, 0, 0), aimL, {0, 0, 0})},
        {0.32f, arm(aimU, aimL, {0, 0, 0})},
        {0.4f, arm(readyU, readyL, {0, 0, 0})},
    };
    ClipSpec spec;
    spec.name = std::string(right ? "Right" : "Left") + "Shoot" + std::to_string(variant);
    spec.length = 0.4f;
    spec.loop = false;
    // Restricting the clip to one arm lets it play over walking or the other hand's shot. Left
    // empty, it would key the whole body from a pose whose other bones are zero.
    spec.bones = ArmBones(right);
    // Fired with the arm aimed, just before the kick. It must come well before the next attack
    // (the other hand's, 0.28 s later at the weapon's default cadence): that attack drops this
    // hand's layer to weight 0, and a layer at weight 0 fires no events.
    spec.events = {{0.08f, "Shoot"}};
    return WriteClip(spec, keys);
}

std::string WriteDualAttack(int variant) {
    float kick = 12.0f + variant * 4;
    // Builds a mirrored pose for both arms from three X angles. Yaw and roll stay fixed through
    // the clip, so just the raise, the recoil and the lowering are animated. Variant 1 kicks by
    // 16, taking the upper arms from -84 to -100.
    auto both = [&](float up, float low, float hand) {
        Pose p;
        for (int side = 0; side < 2; ++side) {
            float out = side ? 1.0f : -1.0f;
            int ua = side ? kRightUpperArm : kLeftUpperArm;
            p.rot[ua] = {up, -8 * out, 8 * out};
            p.rot[ua + 1] = {low, 0, 0};
            p.rot[ua + 2] = {hand, 0, 0};
        }
        return p;
    };
    std::vector<std::pair<float, Pose>> keys = {
        {0.0f, both(-28, -62, 0)}, {0.07f, both(-84, -8, 0)},  {0.11f, both(-84 - kick, -8 - kick, -10)},
        {0.24f, both(-84, -8, 0)}, {0.45f, both(-28, -62, 0)},
    };
    ClipSpec spec;
    spec.name = "DualShoot" + std::to_string(variant);
    spec.length = 0.45f;
    spec.loop = false;
    spec.bones = {kLeftUpperArm, kLeftLowerArm, kLeftHand, kRightUpperArm, kRightLowerArm, kRightHand};
    return WriteClip(spec, keys);
}

// ---- Enemy poses --------------------------------------------------------------------------------

void FistsUp(Pose& p, float bounce = 0) {
    // The bounce has the same sign on both arms, so the guard rises and falls as one, unlike the
    // opposed sway of GunsReady.
    p.rot[kLeftUpperArm] = {-38 + bounce, 12, -14};
    p.rot[kLeftLowerArm] = {-105, 0, 0};
    p.rot[kRightUpperArm] = {-38 + bounce, -12, 14};
    p.rot[kRightLowerArm] = {-105, 0, 0};
}

Pose EnemyStance(float ph) {
    Pose p;
    // Two bounces per cycle: b is 1 at phases 0 and 0.5 and 0 at 0.25 and 0.75. Phase 0 is thus
    // the lowest point, hips at 0.91, and that is the pose from which the punches, shots and hit
    // reactions start and to which they return.
    float b = 0.5f + 0.5f * C(ph * 2);
    p.hips.y = 0.93f - 0.02f * b;
    p.rot[kSpine] = {6, 0, 0};
    p.rot[kChest] = {3, 0, 0};
    p.rot[kHead] = {-6, 0, 0};
    for (int side = 0; side < 2; ++side) {
        float out = side ? 1.0f : -1.0f;
        int ul = side ? kRightUpperLeg : kLeftUpperLeg;
        // Staggers the feet. At phase 0 the left thigh is at -10 - 4 - 6 = -20 and the right at
        // -10 - 4 + 12 = -2, so the left leg leads.
        p.rot[ul] = {-10 - 4 * b + (side ? 12.0f : -6.0f), 0, 7 * out};
        p.rot[ul + 1] = {16 + 8 * b, 0, 0};
        p.rot[ul + 2] = {-6, 0, 0};
    }
    FistsUp(p, 3 * b);
    return p;
}

Pose EnemyRun(float ph) {
    Pose p = Stride(ph, {0, 1}, 42, 85, 0.06f, 16);
    float s = S(ph);
    // At phase 0.25, with the left leg fully forward, the left arm is back at 25 and the right
    // forward at -65.
    p.rot[kLeftUpperArm] = {-20 + 45 * s, 0, -10}; // arms pump against the legs
    p.rot[kLeftLowerArm] = {-95, 0, 0};
    p.rot[kRightUpperArm] = {-20 - 45 * s, 0, 10};
    p.rot[kRightLowerArm] = {-95, 0, 0};
    return p;
}

std::string WritePunch(bool right) {
    float out = right ? 1.0f : -1.0f;
    Pose stance = EnemyStance(0);
    // Both poses start as copies of the stance, so the free arm keeps its guard and the legs stay
    // put. The chest first turns toward the punching side (22) and then through to the other
    // (-28), which gives the blow its reach.
    Pose wind = stance, strike = stance;
    int ua = right ? kRightUpperArm : kLeftUpperArm;
    wind.rot[kChest] = {4, 22 * out, 0};
    wind.rot[kSpine] = {8, 10 * out, 0};
    wind.rot[ua] = {-10, 0, 25 * out};
    wind.rot[ua + 1] = {-125, 0, 0};
    strike.rot[kChest] = {10, -28 * out, 0};
    strike.rot[kSpine] = {14, -12 * out, 0};
    strike.rot[ua] = {-88, -14 * out, 4 * out};
    strike.rot[ua + 1] = {-6, 0, 0};
    strike.hips.y -= 0.04f;
    std::vector<std::pair<float, Pose>> keys = {
        {0.0f, stance}, {0.08f, wind}, {0.15f, strike}, {0.25f, strike}, {0.5f, stance}};
    ClipSpec spec;
    spec.name = std::string("Enemy") + (right ? "Right" : "Left") + "Punch";
    spec.length = 0.5f;
    spec.loop = false;
    // Raised at the moment the arm first reaches full extension. The strike pose is held until
    // 0.25 s, so if its key moves, this time should move with it.
    spec.events = {{0.15f, "Hit"}};
    return WriteClip(spec, keys);
}

std::string WriteEnemyShot(bool right) {
    float out = right ? 1.0f : -1.0f;
    Pose stance = EnemyStance(0);
    int ua = right ? kRightUpperArm : kLeftUpperArm, other = right ? kLeftUpperArm : kRightUpperArm;
    Pose aim = stance;
    aim.rot[kChest] = {2, -10 * out, 0};
    aim.rot[ua] = {-86, -4 * out, 4 * out};
    aim.rot[ua + 1] = {-4, 0, 0};
    aim.rot[other] = {-20, 0, -10 * out};
    aim.rot[other + 1] = {-40, 0, 0};
    // Copied from the finished aim pose, so the recoil is relative to it: the upper arm goes from
    // -86 to -102 and the lower from -4 to -16. Build it before aim is complete and the later
    // changes would be lost.
    Pose kick = aim;
    kick.rot[ua].x -= 16;
    kick.rot[ua + 1].x -= 12;
    std::vector<std::pair<float, Pose>> keys = {
        {0.0f, stance}, {0.15f, aim}, {0.22f, kick}, {0.36f, aim}, {0.6f, stance}};
    ClipSpec spec;
    spec.name = std::string("Enemy") + (right ? "Right" : "Left") + "Shot";
    spec.length = 0.6f;
    spec.loop = false;
    spec.events = {{0.2f, "Shoot"}};
    return WriteClip(spec, keys);
}

std::string WriteHitReaction(int variant) {
    Pose stance = EnemyStance(0), hit = stance;
    if (variant == 0) { // knocked back
        hit.rot[kSpine] = {-22, 0, 0};
        hit.rot[kChest] = {-10, 0, 0};
        hit.rot[kHead] = {-22, 0, 0};
        // Added to the stance rather than assigned, so the hips go from 0.91 to 0.88 and slide
        // 0.08 back.
        hit.hips += vec3(0, -0.03f, -0.08f);
        hit.rot[kLeftUpperArm] = {-60, 0, -40};
        hit.rot[kRightUpperArm] = {-60, 0, 40};
    } else { // twisted aside
        hit.rot[kSpine] = {-8, 26, 10};
        hit.rot[kChest] = {-6, 18, 0};
        hit.rot[kHead] = {-10, 25, 12};
        hit.rot[kLeftUpperArm] = {-20, 0, -55};
        hit.rot[kRightLowerArm] = {-40, 0, 0};
    }
    ClipSpec spec;
    spec.name = "EnemyHit" + std::to_string(variant);
    spec.length = 0.45f;
    spec.loop = false;
    return WriteClip(spec, {{0.0f, stance}, {0.08f, hit}, {0.18f, hit}, {0.45f, stance}});
}

Pose FallForward(float t) {
    Pose p;
    // Same easing as FallBack. The start values match the enemy's guard (arms at -38 and -105,
    // hips at 0.93), so a death from the stance begins without a large jump.
    float e = 1 - (1 - t) * (1 - t);
    p.hips = {0, Lerp(0.93f, 0.22f, e), Lerp(0, 0.3f, e)};
    p.rot[kHips] = {Lerp(0, 80, e), 0, 0};
    p.rot[kHead] = {Lerp(0, -35, e), Lerp(0, -25, e), 0};
    for (int side = 0; side < 2; ++side) {
        float out = side ? 1.0f : -1.0f;
        int ul = side ? kRightUpperLeg : kLeftUpperLeg;
        p.rot[ul] = {Lerp(-10, -85, e), 0, 6 * out};
        p.rot[ul + 1] = {Lerp(15, 20 + side * 30, e), 0, 0};
        int ua = side ? kRightUpperArm : kLeftUpperArm;
        p.rot[ua] = {Lerp(-38, -150, e), 0, Lerp(14, 40, e) * out};
        p.rot[ua + 1] = {Lerp(-105, -20, e), 0, 0};
    }
    return p;
}

Pose EnemyCheer(float ph) {
    Pose p;
    // Cuts off the negative half of the wave, giving two hops per cycle with a pause on the ground
    // between them. The peak at phase 0.125 lifts the hips to 1.02; arms and legs bend by the same
    // hop value.
    float hop = std::max(0.0f, S(ph * 2));
    p.hips.y = 0.95f + 0.07f * hop;
    p.rot[kSpine] = {-6, 0, 0};
    p.rot[kHead] = {-14, 0, 6 * S(ph)};
    for (int side = 0; side < 2; ++side) {
        float out = side ? 1.0f : -1.0f;
        int ua = side ? kRightUpperArm : kLeftUpperArm;
        p.rot[ua] = {-20, 0, (150 + 18 * S(ph * 2, side * 0.5f)) * out};
        p.rot[ua + 1] = {-20 - 20 * hop, 0, 0};
        int ul = side ? kRightUpperLeg : kLeftUpperLeg;
        p.rot[ul] = {-8 * hop, 0, 5 * out};
        p.rot[ul + 1] = {14 * hop, 0, 0};
    }
    return p;
}

std::string WriteFall(const std::string& name, const std::function<Pose(float)>& fall, float length) {
    std::vector<std::pair<float, Pose>> keys;
    const int n = 8;
    for (int i = 0; i <= n; ++i) keys.push_back({length * 0.8f * i / n, fall(static_cast<float>(i) / n)});
    Pose settle = fall(1.0f);
    keys.push_back({length, settle});
    ClipSpec spec;
    spec.name = name;
    spec.length = length;
    spec.loop = false;
    return WriteClip(spec, keys);
}

// ---- Controllers --------------------------------------------------------------------------------

Json State(const std::string& name, const Json& motion) {
    Json s;
    s["name"] = name;
    // A null motion leaves the entry out, which is how the empty Rest and Wait states are made.
    if (!motion.is_null()) s["motion"] = motion;
    return s;
}
// A transition with no condition: it is taken on time alone. When fixed is false the flag is
// omitted, not written as false.
Json ExitTo(const std::string& to, float exitTime, float duration, bool fixed = true) {
    Json t = {{"to", to}, {"exitTime", R(exitTime)}, {"duration", R(duration)}};
    if (fixed) t["fixedDuration"] = true;
    return t;
}
// The counterpart of ExitTo: it depends on one parameter test and has no exit time.
Json When(const std::string& to, const std::string& parameter, const char* mode, float threshold, float duration) {
    return {{"to", to},
            {"conditions", Json::array({{{"parameter", parameter}, {"mode", mode}, {"threshold", R(threshold)}}})},
            {"duration", R(duration)},
            {"fixedDuration", true}};
}
Json Param(const std::string& name, const char* type, float def = 0) {
    Json p = {{"name", name}, {"type", type}};
    // A zero default is left out of the file, so a parameter without this entry starts at zero.
    if (def != 0) p["default"] = R(def);
    return p;
}

// Each speed serves twice, as the clip's root velocity and as its position in the blend below.
// That keeps them in agreement: Vertical = 1.6 selects the pure walk clip, which moves at 1.6.
// Changing a speed in one place only would make the feet slide.
constexpr float kWalkSpeed = 1.6f, kRunSpeed = 4.2f, kBackSpeed = 1.3f, kStrafeSpeed = 1.4f;

void PlayerController() {
    auto cycle = [](const std::string& name, float length, vec3 velocity, const PoseFn& fn, bool feet) {
        ClipSpec s;
        s.name = name;
        s.length = length;
        s.velocity = velocity;
        // Quarter and three-quarter length are the phases at which Stride puts the left and then
        // the right foot down. The 0.64 s run raises them at 0.16 and 0.48 s.
        if (feet) s.events = {{0.25f * length, "FootL"}, {0.75f * length, "FootR"}};
        return WriteCycle(s, fn);
    };
    std::string idle = cycle("Idle", 2.4f, vec3(0), PlayerIdle, false);
    std::string walk = cycle(
        "WalkForward", 1.0f, {0, 0, kWalkSpeed},
        [](float p) {
            return PlayerWalk(p, {0, 1});
        },
        true);
    std::string run = cycle("RunForward", 0.64f, {0, 0, kRunSpeed}, PlayerRun, true);
    // Backward: the forward stride played in reverse (legs travel the other way).
    std::string back = cycle(
        "WalkBackward", 1.1f, {0, 0, -kBackSpeed},
        [](float p) {
            // At p = 0.25 this samples phase 0.75, with the left leg fully back. Walking backward,
            // that is where the left foot lands, so FootL still comes at the right moment.
            return PlayerWalk(1 - p, {0, 1});
        },
        true);
    std::string left = cycle(
        "StrafeLeft", 0.9f, {-kStrafeSpeed, 0, 0},
        [](float p) {
            return PlayerWalk(p, {-1, 0});
        },
        true);
    std::string right = cycle(
        "StrafeRight", 0.9f, {kStrafeSpeed, 0, 0},
        [](float p) {
            return PlayerWalk(p, {1, 0});
        },
        true);
    std::string crouch = cycle("Crouch", 1.6f, vec3(0), PlayerCrouch, false);
    std::string death = WriteFall("DeathBack", FallBack, 1.0f);

    Json locomotion = {{"blend", "2d"},
                       {"parameters", {"Horizontal", "Vertical"}},
                       {"children", Json::array({
                                        {{"motion", idle}, {"position", {0, 0}}},
                                        {{"motion", walk}, {"position", {0, R(kWalkSpeed)}}},
                                        {{"motion", run}, {"position", {0, R(kRunSpeed)}}},
                                        {{"motion", back}, {"position", {0, R(-kBackSpeed)}}},
                                        {{"motion", left}, {"position", {R(-kStrafeSpeed), 0}}},
                                        {{"motion", right}, {"position", {R(kStrafeSpeed), 0}}},
                                    })}};
    Json base;
    base["name"] = "Base";
    base["ikPass"] = true;
    base["defaultState"] = "Idle@Player";
    Json idleState = State("Idle@Player", idle);
    idleState["speedParameter"] = "Speed";
    idleState["cycleOffsetParameter"] = "Offset";
    // Entry needs Movement above 0.05 and return needs it below 0.02. A value between, such as
    // 0.03, keeps the current state, so small wavering doesn't flip back and forth.
    idleState["transitions"] = Json::array({When("Locomotion@Player", "Movement", "greater", 0.05f, 0.15f)});
    Json loco = State("Locomotion@Player", locomotion);
    loco["speedParameter"] = "Speed";
    loco["cycleOffsetParameter"] = "Offset";
    loco["transitions"] = Json::array({When("Idle@Player", "Movement", "less", 0.02f, 0.2f)});
    // Crouch and Death have no transitions in or out, so whatever drives the animator must play
    // them by name, and leave them the same way.
    base["states"] = Json::array({idleState, loco, State("Crouch@Player", crouch), State("Death@Player", death)});

    auto handLayer = [](bool right) {
        const char* side = right ? "Right" : "Left";
        Json l;
        l["name"] = std::string(side) + "Hand";
        // The layer starts without influence and must be given weight before an attack shows or
        // raises its event.
        l["weight"] = 0;
        l["mask"] = Json::array({std::string(side) + "UpperArm"});
        l["defaultState"] = "Rest";
        Json states = Json::array({State("Rest", nullptr)});
        for (int v = 0; v < 3; ++v) {
            // Building the state also writes its clip file. Both hand layers use the same state
            // names, so an attack is identified by layer and name together.
            Json s = State("Attack" + std::to_string(v) + "@Character", WriteHandAttack(right, v));
            s["speedParameter"] = "AttackSpeed";
            s["transitions"] = Json::array({ExitTo("Rest", 0.8f, 0.08f)});
            states.push_back(s);
        }
        l["states"] = states;
        return l;
    };
    Json attack;
    attack["name"] = "Attack";
    attack["weight"] = 0;
    attack["mask"] = Json::array({"LeftUpperArm", "RightUpperArm"});
    attack["defaultState"] = "Rest";
    Json attackStates = Json::array({State("Rest", nullptr)});
    for (int v = 0; v < 3; ++v) {
        Json s = State("DualAttack" + std::to_string(v) + "@Character", WriteDualAttack(v));
        s["speedParameter"] = "AttackSpeed";
        s["transitions"] = Json::array({ExitTo("Rest", 0.8f, 0.08f)});
        attackStates.push_back(s);
    }
    attack["states"] = attackStates;

    Json c;
    c["name"] = "Character";
    // Speed and AttackSpeed scale playback, so they default to 1; at zero the states that use them
    // would stand still until the parameters were set.
    c["parameters"] =
        Json::array({Param("Vertical", "float"), Param("Horizontal", "float"), Param("Movement", "float"),
                     Param("Speed", "float", 1), Param("AttackSpeed", "float", 1), Param("Offset", "float")});
    // The order sets the layer indices: 0 base, 1 both hands, 2 left hand, 3 right hand.
    // Reordering shifts them for anything that addresses layers by number.
    c["layers"] = Json::array({base, attack, handLayer(false), handLayer(true)});
    WriteJson("animation/Character.controller.json", c);
}

const char* kAttackEnd = "Ostrane.Runtime.CharacterSystem.AttackEnd";

// Melee and ranged enemies share this layout and its state names, differing just in attack clips,
// so the same state names work on either. The clips vector is read by position without a size
// check and must hold six paths.
Json EnemyControllerJson(const std::string& name, const std::string& leftAttack, const std::string& rightAttack,
                         const std::vector<std::string>& clips) {
    // clips: idle, run, hit0, hit1, death, relax
    Json base;
    base["name"] = "Base";
    base["ikPass"] = true;
    base["defaultState"] = "Idle@Enemy";
    Json run = State("Run@Enemy", clips[1]);
    run["cycleOffset"] = 0;
    auto attackState = [&](const std::string& n, const std::string& clip) {
        Json s = State(n, clip);
        s["hooks"] = Json::array({kAttackEnd});
        // Attacks and hit reactions both lead back to Run, not to Idle. Death and Relax have no
        // exit.
        s["transitions"] = Json::array({ExitTo("Run@Enemy", 0.95f, 0.12f)});
        return s;
    };
    auto hitState = [&](const std::string& n, const std::string& clip) {
        Json s = State(n, clip);
        s["transitions"] = Json::array({ExitTo("Run@Enemy", 0.9f, 0.15f)});
        return s;
    };
    base["states"] =
        Json::array({State("Idle@Enemy", clips[0]), run, attackState("LeftAttack@Enemy", leftAttack),
                     attackState("RightAttack@Enemy", rightAttack), hitState("Hit0@Enemy", clips[2]),
                     hitState("Hit1@Enemy", clips[3]), State("Death@Enemy", clips[4]), State("Relax@Enemy", clips[5])});
    Json c;
    c["name"] = name;
    c["parameters"] =
        Json::array({Param("Velocity", "float"), Param("HitHorizontal", "float"), Param("HitVertical", "float")});
    c["layers"] = Json::array({base});
    return c;
}

void EnemyControllers() {
    auto cycle = [](const std::string& name, float length, vec3 velocity, const PoseFn& fn, bool feet) {
        ClipSpec s;
        s.name = name;
        s.length = length;
        s.velocity = velocity;
        if (feet) s.events = {{0.25f * length, "FootL"}, {0.75f * length, "FootR"}};
        return WriteCycle(s, fn);
    };
    // The order must follow the indices read in EnemyControllerJson; the cheer comes last and
    // becomes the Relax state. The clips are written once here and shared by both controllers.
    std::vector<std::string> clips = {
        cycle("EnemyIdle", 1.2f, vec3(0), EnemyStance, false),
        cycle("EnemyRun", 0.6f, {0, 0, 4.0f}, EnemyRun, true),
        WriteHitReaction(0),
        WriteHitReaction(1),
        WriteFall("EnemyDeath", FallForward, 1.0f),
        cycle("EnemyCheer", 1.2f, vec3(0), EnemyCheer, false),
    };
    WriteJson("animation/Enemy.controller.json",
              EnemyControllerJson("Enemy", WritePunch(false), WritePunch(true), clips));
    WriteJson("animation/EnemyRanged.controller.json",
              EnemyControllerJson("EnemyRanged", WriteEnemyShot(false), WriteEnemyShot(true), clips));
}

/// One looping state per file, for scenes that show a pose without game code driving them.
void ShowcaseControllers() {
    // Pairs a state name with the name of a clip written by the player or enemy functions.
    // Renaming a clip there requires the same change here.
    const std::vector<std::pair<std::string, std::string>> poses = {
        {"Walk", "WalkForward"},      {"Run", "RunForward"},    {"Idle", "Idle"},
        {"Crouch", "Crouch"},         {"EnemyRun", "EnemyRun"}, {"EnemyIdle", "EnemyIdle"},
        {"EnemyCheer", "EnemyCheer"},
    };
    for (auto& [name, clip] : poses) {
        Json c;
        c["name"] = "Show" + name;
        c["layers"] = Json::array({{{"name", "Base"}, {"states", Json::array({State(name, ClipPath(clip))})}}});
        WriteJson("animation/showcase/" + name + ".controller.json", c);
    }
    // Shooting while idle: right-hand shots looping over the idle body.
    Json c;
    c["name"] = "ShowShoot";
    // The shot clip doesn't loop, so the repetition comes from the two states handing over to each
    // other: Shoot plays out, Wait passes, Shoot starts again. A separate arm layer leaves the
    // idle body undisturbed.
    Json shoot = State("Shoot", ClipPath("RightShoot1"));
    shoot["transitions"] = Json::array({ExitTo("Wait", 1.0f, 0.1f)});
    Json wait = State("Wait", nullptr);
    wait["transitions"] = Json::array({ExitTo("Shoot", 0.5f, 0.0f)});
    c["layers"] =
        Json::array({{{"name", "Base"}, {"states", Json::array({State("Idle", ClipPath("Idle"))})}},
                     {{"name", "RightHand"}, {"mask", {"RightUpperArm"}}, {"states", Json::array({shoot, wait})}}});
    WriteJson("animation/showcase/Shoot.controller.json", c);
}

} // namespace

void WriteAnimation() {
    PlayerController();
    EnemyControllers();
    ShowcaseControllers();
}

} // namespace contentgen
