/*
 * Steps particle systems on the CPU and emits their particles from curves, shapes and bursts.
 * Enabled systems sit in one list, and those with work also in an awake list, which SimulateAll
 * walks and prunes. Play and Emit wake a system; Simulate ages and moves its live particles, then
 * EmitOver splits the step into cycles and calls EmitAt for each batch. Live particles fill the
 * front of a fixed-size buffer, up to count_. Reserve has to run before emission, because it sizes
 * that buffer and seeds the random state.
 */
#include "engine/graphics/ParticleSystem.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <cmath>

ENGINE_REGISTER_COMPONENT(engine::ParticleSystem, "ParticleSystem")

namespace engine {
namespace {
ActiveList<ParticleSystem>& List() {
    static ActiveList<ParticleSystem> list;
    return list;
}
// The enabled systems that are playing or hold particles: the ones the step has work for.
ActiveList<ParticleSystem>& Awake() {
    static ActiveList<ParticleSystem> list;
    return list;
}
const Vec3 kGravity{0, -9.81f, 0};
// Maps the low 16 bits to 0..1 with both ends included: 0xFFFF gives exactly 1.
float SeedFraction(uint32_t seed) { return static_cast<float>(seed & 0xFFFFu) / 65535.0f; }
} // namespace

MinMaxCurve MinMaxCurve::FromCurve(AnimationCurve c, float multiplier) {
    MinMaxCurve m;
    m.mode = CurveMode::Curve;
    m.curveMax = std::move(c);
    m.curveMultiplier = multiplier;
    return m;
}

// `t` is the position along the curve and `random` picks between the two bounds: constants 2 and 4
// with random 0.25 give 2.5. The multiplier scales the curve modes only, not the constants.
float MinMaxCurve::Evaluate(float t, float random) const {
    switch (mode) {
    case CurveMode::Constant: return constantMax;
    case CurveMode::TwoConstants: return math::LerpUnclamped(constantMin, constantMax, random);
    case CurveMode::Curve: return curveMax.Evaluate(t) * curveMultiplier;
    case CurveMode::TwoCurves:
        return math::LerpUnclamped(curveMin.Evaluate(t), curveMax.Evaluate(t), random) * curveMultiplier;
    }
    return constantMax;
}

Color MinMaxGradient::Evaluate(float t, float random) const {
    switch (mode) {
    case GradientColorMode::Color: return colorMax;
    case GradientColorMode::Gradient: return gradientMax.Evaluate(t);
    case GradientColorMode::TwoColors: return Color::Lerp(colorMin, colorMax, random);
    case GradientColorMode::TwoGradients: return Color::Lerp(gradientMin.Evaluate(t), gradientMax.Evaluate(t), random);
    // Samples the gradient at the random value and ignores `t`, so the colour does not change with
    // time.
    case GradientColorMode::RandomColor: return gradientMax.Evaluate(random);
    }
    return colorMax;
}

void ParticleMain::Fields(FieldVisitor& v) {
    v("duration", duration);
    v("looping", looping);
    v("startDelay", startDelay);
    v("startLifetime", startLifetime);
    v("startSpeed", startSpeed);
    v("startSize", startSize);
    v("startRotation", startRotation);
    v("startColor", startColor);
    v("gravityModifier", gravityModifier);
    v("simulationSpace", simulationSpace);
    v("simulationSpeed", simulationSpeed);
    v("playOnAwake", playOnAwake);
    v("maxParticles", maxParticles);
}

ParticleSystem::~ParticleSystem() {
    List().Remove(listSlot_);
    Awake().Remove(awakeSlot_);
}

// Does nothing while disabled, as the system is not in the main list then; OnEnable wakes it later
// if it has work.
void ParticleSystem::Wake() {
    if (listSlot_ >= 0) Awake().Add(this, awakeSlot_);
}

void ParticleSystem::Fields(FieldVisitor& v) {
    v("main", main);
    v("emission", emission);
    v("shape", shape);
    v("overLifetime", overLifetime);
    v("material", material);
    v("randomSeed", randomSeed);
}

// `original` must be a ParticleSystem, since the cast is unchecked. Only settings are copied; live
// particles and playback state stay as they are.
bool ParticleSystem::CopyFieldsFrom(const Component& original) {
    // Every pooled bullet carries several systems: copying their curves as values keeps a level's
    // load from spending most of its copy time writing and reading them as JSON. Same list as Fields.
    const auto& o = static_cast<const ParticleSystem&>(original);
    main = o.main;
    emission = o.emission;
    shape = o.shape;
    overLifetime = o.overLifetime;
    material = o.material;
    randomSeed = o.randomSeed;
    return true;
}

void ParticleSystem::OnEnable() {
    Reserve();
    haveLastWorld_ = false;
    // Must come before PlaySelf, whose Wake call needs the list slot to be set.
    List().Add(this, listSlot_);
    if (main.playOnAwake) PlaySelf();
    if (playing_ || count_ > 0) Wake(); // played while disabled
}

void ParticleSystem::OnDisable() {
    List().Remove(listSlot_);
    Awake().Remove(awakeSlot_);
    StopSelf(ParticleStopBehavior::StopEmittingAndClear);
    paused_ = false;
}

// Fits the buffer to maxParticles and drops live particles beyond it. A changed number of bursts
// restarts their counters. Cheap to repeat when nothing has changed.
void ParticleSystem::Reserve() {
    size_t cap = static_cast<size_t>(std::max(main.maxParticles, 0));
    if (buffer_.size() != cap) buffer_.resize(cap);
    count_ = std::min(count_, static_cast<int>(cap));
    if (burstDone_.size() != emission.bursts.size()) burstDone_.assign(emission.bursts.size(), 0);
    // Seeds once only, so replaying continues the random sequence. Zero must be avoided because
    // xorshift would stay at zero forever.
    if (rng_ == 0) {
        uint32_t s = randomSeed ? randomSeed : static_cast<uint32_t>(GetInstanceID()) * 2654435761u;
        rng_ = s ? s : 0x9E3779B9u;
    }
}

float ParticleSystem::NextRandom() {
    // xorshift32: cheap, and independent of the game's random sequence.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result is at least 0 and always below 1.
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

namespace {
// Every particle system on `t`'s object and below it, depth first, inactive ones too.
template <class F> void ForSystemsBelow(const Transform& t, F& f) {
    for (const auto& c : t.Owner().Components())
        if (!c->PendingDestroy())
            if (auto* p = dynamic_cast<ParticleSystem*>(c.get())) f(*p);
    for (Transform* child : t.Children()) ForSystemsBelow(*child, f);
}
} // namespace

// Visits this component first, then systems on child objects. Other systems on the same object are
// not visited.
template <class F> void ParticleSystem::ForTree(bool withChildren, F&& f) {
    f(*this);
    if (!withChildren) return;
    for (Transform* child : GetTransform().Children()) ForSystemsBelow(*child, f);
}

void ParticleSystem::PlaySelf() {
    paused_ = false;
    // Already emitting: Play only lifts a pause and does not restart the cycle. A system that has
    // stopped emitting but still holds particles does restart, and keeps them.
    if (playing_ && emitting_) return;
    Reserve();
    Wake();
    playing_ = true;
    emitting_ = true;
    time_ = 0;
    delayLeft_ = main.startDelay;
    rateCarry_ = 0;
    distanceCarry_ = 0;
    std::fill(burstDone_.begin(), burstDone_.end(), 0);
}

// Without clearing, the system counts as playing until its last particle dies; Simulate then ends
// it.
void ParticleSystem::StopSelf(ParticleStopBehavior behavior) {
    emitting_ = false;
    paused_ = false;
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) count_ = 0;
    if (count_ == 0) playing_ = false;
}

void ParticleSystem::Play(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) { p.PlaySelf(); });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    ForTree(withChildren, [behavior](ParticleSystem& p) { p.StopSelf(behavior); });
}

void ParticleSystem::Pause(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) {
        if (p.playing_) p.paused_ = true;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) {
        p.count_ = 0;
        // A system that is still emitting goes on playing and refills.
        if (!p.emitting_) p.playing_ = false;
    });
}

// Works without Play: the particles start at the current pose with age 0, and waking the system
// lets them age and move.
void ParticleSystem::Emit(int count) {
    Reserve();
    EmitAt(count, 0, 1);
    if (count_ > 0) Wake();
}

// An index outside the live particles gives the origin. Local-space particles follow the object,
// so they go through its current matrix.
Vec3 ParticleSystem::WorldPosition(int i) const {
    if (i < 0 || i >= count_) return Vec3(0);
    const Vec3& p = buffer_[i].position;
    if (main.simulationSpace == SimulationSpace::World) return p;
    return Vec3(GetTransform().LocalToWorldMatrix() * Vec4(p, 1));
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    if (!overLifetime.colorEnabled) return p.startColor;
    // Fraction of life used up: age 0.5 of lifetime 2 gives 0.25. The random part comes from the
    // particle's seed, so it stays the same through its life.
    float t = p.lifetime > 0 ? p.age / p.lifetime : 1.0f;
    return p.startColor * overLifetime.color.Evaluate(t, SeedFraction(p.seed));
}

float ParticleSystem::SizeOf(const Particle& p) const {
    if (!overLifetime.sizeEnabled) return p.startSize;
    float t = p.lifetime > 0 ? p.age / p.lifetime : 1.0f;
    // Uses the upper half of the seed, so size varies separately from colour, which takes the
    // lower half.
    return p.startSize * overLifetime.size.Evaluate(t, SeedFraction(p.seed >> 16));
}

// Emits `count` particles. `ageOffset` is how long ago (seconds) the newest of them was emitted
// within this step; `blend` (0..1) places the emitter between last step's pose and now.
void ParticleSystem::EmitAt(int count, float ageOffset, float blend) {
    const float cycleT = main.duration > 0 ? std::clamp(time_ / main.duration, 0.0f, 1.0f) : 0.0f;
    const Transform& tr = GetTransform();
    const bool world = main.simulationSpace == SimulationSpace::World;
    const Quat rot = tr.Rotation();
    const Mat4& now = tr.LocalToWorldMatrix();
    Vec3 origin = Vec3(now[3]);
    // World-space particles start along the path moved since the last step, so a fast emitter
    // leaves a trail and not clumps. A blend of 0.5 is halfway. Local space needs no such offset.
    if (world && haveLastWorld_) origin = glm::mix(Vec3(lastWorld_[3]), origin, blend);
    const Vec3 scale = tr.LossyScale();

    // Stops quietly when the buffer is full; live particles are not replaced.
    for (int k = 0; k < count && count_ < static_cast<int>(buffer_.size()); ++k) {
        Vec3 pos(0), dir(0, 0, 1);
        if (shape.enabled) {
            switch (shape.shape) {
            case EmitShape::Point: break;
            case EmitShape::Sphere:
            case EmitShape::Hemisphere: {
                Vec3 d;
                // Draws from a cube until the point falls inside the unit ball, which spreads
                // points evenly. Points very near the centre are rejected too, as they have no
                // usable direction to normalise.
                do d = Vec3(NextRandom(), NextRandom(), NextRandom()) * 2.0f - 1.0f;
                while (math::SqrMagnitude(d) > 1 || math::SqrMagnitude(d) < 1e-6f);
                if (shape.shape == EmitShape::Hemisphere) d.z = std::abs(d.z);
                pos = d * shape.radius;
                dir = glm::normalize(d);
                break;
            }
            case EmitShape::Cone:
            case EmitShape::Circle: {
                float a = NextRandom() * 2 * math::kPi;
                // The square root spreads points evenly over the disc: a draw of 0.25 gives r =
                // 0.5, and half the radius encloses a quarter of the area.
                float r = std::sqrt(NextRandom());
                Vec3 radial(std::cos(a), std::sin(a), 0);
                pos = radial * (r * shape.radius);
                if (shape.shape == EmitShape::Circle) {
                    dir = radial;
                } else {
                    // Directions fan out with the distance from the axis, up to the cone angle.
                    float spread = (shape.radius > 0 ? r : NextRandom()) * shape.angle * math::kDeg2Rad;
                    // With an angle of 30 and r = 0.5 the direction leans 15 degrees away from +Z.
                    // A cone of zero radius has no distance to go by, so its spread is drawn at
                    // random.
                    dir = Vec3(radial.x * std::sin(spread), radial.y * std::sin(spread), std::cos(spread));
                }
                break;
            }
            case EmitShape::Box: pos = (Vec3(NextRandom(), NextRandom(), NextRandom()) - 0.5f) * shape.boxSize; break;
            }
            if (shape.randomDirection) {
                Vec3 d;
                do d = Vec3(NextRandom(), NextRandom(), NextRandom()) * 2.0f - 1.0f;
                while (math::SqrMagnitude(d) > 1 || math::SqrMagnitude(d) < 1e-6f);
                // Replaces the shape's direction only; the start position is kept.
                dir = glm::normalize(d);
            }
        }
        Particle& p = buffer_[count_++];
        p.seed = static_cast<uint32_t>(NextRandom() * 4294967040.0f);
        // The floor keeps lifetime above zero, which the age fraction divides by.
        p.lifetime = std::max(main.startLifetime.Evaluate(cycleT, NextRandom()), 1e-4f);
        float speed = main.startSpeed.Evaluate(cycleT, NextRandom());
        p.startSize = main.startSize.Evaluate(cycleT, NextRandom());
        p.rotation = main.startRotation.Evaluate(cycleT, NextRandom());
        p.startColor = main.startColor.Evaluate(cycleT, NextRandom());
        if (world) {
            // Rotation and scale are fixed at emission. Scale affects the offset from the emitter
            // but not the speed.
            p.position = origin + rot * (pos * scale);
            p.velocity = rot * dir * speed;
        } else {
            p.position = pos;
            p.velocity = dir * speed;
        }
        // Capped just below the lifetime, so a particle emitted early in a long step still exists
        // when the step ends.
        p.age = std::min(std::max(ageOffset, 0.0f), p.lifetime * 0.999f);
        p.position += p.velocity * p.age;
    }
}

void ParticleSystem::Simulate(float seconds) {
    if (paused_ || seconds <= 0 || buffer_.empty()) return;
    if (!playing_ && count_ == 0) { // idle: nothing to age or emit; a later Play starts from where it is then
        // Forgets the old pose, so the next Play does not spread particles from where the emitter
        // used to be.
        haveLastWorld_ = false;
        return;
    }
    const float dt = seconds * std::max(main.simulationSpeed, 0.0f);
    const Transform& tr = GetTransform();
    const Mat4& world = tr.LocalToWorldMatrix();
    const bool worldSpace = main.simulationSpace == SimulationSpace::World;

    // Age and move the live particles.
    Vec3 gravity = kGravity * main.gravityModifier;
    // Turns gravity into the object's frame, so it still pulls down in the world when the object
    // is rotated.
    if (!worldSpace) gravity = glm::inverse(tr.Rotation()) * gravity;
    // Share of velocity left after drag: drag 2 over 0.1 s keeps 0.8. Clamped so that strong drag
    // stops a particle and does not reverse it.
    const float keep = std::max(0.0f, 1.0f - overLifetime.drag * dt);
    for (int i = 0; i < count_;) {
        Particle& p = buffer_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // Fills the gap with the last live particle and leaves `i` alone, so the moved one is
            // stepped next. Particle order is therefore not stable.
            p = buffer_[--count_];
            continue;
        }
        p.velocity = (p.velocity + gravity * dt) * keep;
        // The over-lifetime velocity is added to the movement only; it never builds up in
        // p.velocity and drag does not touch it.
        p.position += (p.velocity + overLifetime.velocity) * dt;
        ++i;
    }

    // Emission follows the ageing loop, because new particles already get their share of this step
    // in EmitAt.
    if (playing_ && emitting_ && emission.enabled) {
        float emitDt = dt;
        if (delayLeft_ > 0) {
            delayLeft_ -= dt;
            // The part of the step after the delay ran out still emits: 0.1 s left and a 0.25 s
            // step give 0.15 s.
            emitDt = delayLeft_ < 0 ? -delayLeft_ : 0;
            if (delayLeft_ < 0) delayLeft_ = 0;
        }
        if (emitDt > 0) EmitOver(emitDt, world);
    }
    if (playing_ && !emitting_ && count_ == 0) playing_ = false;
    // Saved after emission, which needs the previous pose to place particles in between.
    lastWorld_ = world;
    haveLastWorld_ = true;
}

// Emission for `emitDt` seconds of this step, cycle by cycle, so that a looping system's bursts
// of the next cycle fire within the same step. Particles are spread over the step: each is aged
// by the time since its emission and placed where the emitter was then.
void ParticleSystem::EmitOver(float emitDt, const Mat4& world) {
    const float duration = std::max(main.duration, 1e-3f);
    if (burstDone_.size() != emission.bursts.size()) burstDone_.assign(emission.bursts.size(), 0);
    float done = 0; // seconds of emitDt already covered
    // At most 64 cycles per step, which bounds the work when a short cycle meets a long step;
    // emission time beyond that is dropped.
    for (int guard = 0; guard < 64 && done < emitDt && emitting_; ++guard) {
        const float t0 = time_;
        // Ends at the cycle's end or the step's, whichever is sooner. With duration 1, time 0.9
        // and a 0.25 s step, the segments are 0.1 and then 0.15.
        const float seg = std::min(emitDt - done, duration - t0);
        const float t1 = t0 + seg;
        const float cycleT = std::clamp(t0 / duration, 0.0f, 1.0f);
        rateCarry_ += std::max(emission.rateOverTime.Evaluate(cycleT, NextRandom()), 0.0f) * seg;
        // Only in the first segment, so the distance moved is counted once per step.
        if (haveLastWorld_ && done == 0) {
            float moved = glm::length(Vec3(world[3]) - Vec3(lastWorld_[3]));
            distanceCarry_ += std::max(emission.rateOverDistance.Evaluate(cycleT, NextRandom()), 0.0f) * moved;
        }
        int n = static_cast<int>(rateCarry_) + static_cast<int>(distanceCarry_);
        // Fractions carry over, so low rates still emit: 10 per second over 0.25 s gives 2.5,
        // which emits 2 and keeps 0.5.
        rateCarry_ -= std::floor(rateCarry_);
        distanceCarry_ -= std::floor(distanceCarry_);
        for (int k = 0; k < n; ++k) {
            // Spaces them evenly, the last at the segment's end: two over 0.25 s are emitted at
            // 0.125 and 0.25, with ages 0.125 and 0.
            float at = done + seg * (k + 1.0f) / n; // seconds into this step
            EmitAt(1, emitDt - at, at / emitDt);
        }
        for (size_t b = 0; b < emission.bursts.size(); ++b) {
            const ParticleBurst& burst = emission.bursts[b];
            for (;;) {
                int r = burstDone_[b];
                // A cycle count of zero or less repeats the burst until the system's cycle ends.
                if (burst.cycles > 0 && r >= burst.cycles) break;
                float bt = burst.time + r * std::max(burst.interval, 1e-3f);
                // The end is excluded, so a burst due exactly at t1 fires in the next segment and
                // not twice. With time 0.2 and interval 0.5, the repeats fall at 0.2, 0.7 and so
                // on.
                if (bt >= t1 || bt >= duration) break;
                // Counted before the probability draw: a failed draw uses up its repeat, and the
                // loop moves on.
                burstDone_[b] = r + 1;
                if (burst.probability < 1 && NextRandom() > burst.probability) continue;
                float at = done + std::max(bt - t0, 0.0f);
                int c = static_cast<int>(std::lround(burst.count.Evaluate(cycleT, NextRandom())));
                EmitAt(c, emitDt - at, at / emitDt);
            }
        }
        done += seg;
        time_ = t1;
        if (time_ >= duration) {
            if (main.looping) {
                // Restarts the cycle and its bursts; the rate and distance carries are kept, so
                // the flow has no gap at the seam.
                time_ = 0;
                std::fill(burstDone_.begin(), burstDone_.end(), 0);
            } else {
                time_ = duration;
                // Ends emission and the loop with it; the particles live on until Simulate finds
                // none left.
                emitting_ = false;
            }
        }
    }
}

void ParticleSystem::SimulateAll(float seconds) {
    List().Compact();
    // Only the awake ones: the many idle systems (pooled bullets' effects) cost nothing here.
    // Each system's step is its own, so the order they run in does not matter.
    ActiveList<ParticleSystem>& awake = Awake();
    awake.Compact();
    const std::vector<ParticleSystem*>& items = awake.Items();
    for (size_t i = 0; i < items.size(); ++i) {
        ParticleSystem* p = items[i];
        if (!p) continue;
        p->Simulate(seconds);
        if (!p->playing_ && p->count_ == 0) { // idle: a later Play wakes it and starts from where it is then
            // Needed here because a system taken off the awake list no longer reaches the idle
            // branch in Simulate.
            p->haveLastWorld_ = false;
            awake.Remove(p->awakeSlot_);
        }
    }
}

// Lists enabled systems, idle ones included. This is the live list, so enabling or disabling a
// system changes it.
const std::vector<ParticleSystem*>& ParticleSystem::Active() { return List().Items(); }

} // namespace engine
