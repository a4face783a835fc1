#pragma once
// ParticleSystem: CPU-simulated particles in game time, drawn as camera-facing billboards.
//
// - Play()/Stop() act on this system and, by default, the particle systems in its descendants.
//   Stop modes: StopEmitting lets live particles run out; StopEmittingAndClear removes them at once.
//   IsPlaying() is false from a Stop() on, and also once a non-looping system has finished its
//   duration and its last particle has died. IsAlive() is true while emitting or particles live.
// - Play on creation: with `playOnAwake` the system plays whenever it becomes enabled.
// - Simulation space: Local particles move with the system's transform; World particles stay
//   where they were emitted (a trail fades where it was left even while the system moves).
// - The particle buffer has a fixed capacity (`maxParticles`), allocated when the system is
//   enabled; simulating allocates nothing. Live particles are readable (and writable) in
//   simulation space through Particles().
// - Systems step once per frame (render phase, before the frame is built) with the scaled frame
//   time; Simulate(dt) steps one system by hand.
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/graphics/ActiveList.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/ParticleValues.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine {

enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };
enum class SimulationSpace { Local, World };
template <> struct EnumNames<SimulationSpace> {
    static constexpr const char* const names[] = {"Local", "World"};
    static constexpr int count = 2;
};
enum class EmitShape { Point, Sphere, Hemisphere, Cone, Box, Circle };
template <> struct EnumNames<EmitShape> {
    static constexpr const char* const names[] = {"Point", "Sphere", "Hemisphere", "Cone", "Box", "Circle"};
    static constexpr int count = 6;
};

struct Particle {
    Vec3 position{0}; ///< in simulation space
    Vec3 velocity{0}; ///< units per second, in simulation space
    Color startColor = Color::White();
    float startSize = 1;
    float lifetime = 1; ///< seconds
    float age = 0;      ///< seconds since emission
    float rotation = 0; ///< degrees about the view axis
    uint32_t seed = 0;
    Color CurrentColor(const MinMaxGradient* overLifetime) const;
};

struct ParticleBurst {
    float time = 0;        ///< seconds into the cycle
    MinMaxCurve count{10}; ///< particles per burst
    int cycles = 1;        ///< repetitions per cycle (0: every interval)
    float interval = 0.01f;
    float probability = 1; ///< 0..1
    void Fields(FieldVisitor& v) {
        v("time", time);
        v("count", count);
        v("cycles", cycles);
        v("interval", interval);
        v("probability", probability);
    }
};

/// Settings of the main module: what a newly emitted particle looks like and how the system runs.
struct ParticleMain {
    float duration = 5; ///< seconds per cycle
    bool looping = true;
    float startDelay = 0;         ///< seconds before the first emission after Play()
    MinMaxCurve startLifetime{5}; ///< seconds
    MinMaxCurve startSpeed{5};    ///< units per second, along the shape's direction
    MinMaxCurve startSize{1};     ///< world units
    MinMaxCurve startRotation{0}; ///< degrees
    MinMaxGradient startColor;
    float gravityModifier = 0; ///< multiple of world gravity (0, -9.81, 0)
    SimulationSpace simulationSpace = SimulationSpace::Local;
    float simulationSpeed = 1;
    bool playOnAwake = true;
    int maxParticles = 1000;
    void Fields(FieldVisitor& v);
};

struct ParticleEmission {
    bool enabled = true;
    MinMaxCurve rateOverTime{10};    ///< particles per second
    MinMaxCurve rateOverDistance{0}; ///< particles per unit the system moves
    std::vector<ParticleBurst> bursts;
    void Fields(FieldVisitor& v) {
        v("enabled", enabled);
        v("rateOverTime", rateOverTime);
        v("rateOverDistance", rateOverDistance);
        v("bursts", bursts);
    }
};

struct ParticleShape {
    bool enabled = true;
    EmitShape shape = EmitShape::Cone;
    float radius = 1; ///< world units
    float angle = 25; ///< cone half angle, degrees
    Vec3 boxSize{1, 1, 1};
    bool randomDirection = false;
    void Fields(FieldVisitor& v) {
        v("enabled", enabled);
        v("shape", shape);
        v("radius", radius);
        v("angle", angle);
        v("boxSize", boxSize);
        v("randomDirection", randomDirection);
    }
};

struct ParticleOverLifetime {
    bool colorEnabled = false;
    MinMaxGradient color{Gradient::Solid(Color::White())}; ///< multiplied into the start colour
    bool sizeEnabled = false;
    MinMaxCurve size{1}; ///< multiplied into the start size
    Vec3 velocity{0};    ///< extra velocity, simulation space
    float drag = 0;      ///< fraction of speed lost per second
    void Fields(FieldVisitor& v) {
        v("colorEnabled", colorEnabled);
        v("color", color);
        v("sizeEnabled", sizeEnabled);
        v("size", size);
        v("velocity", velocity);
        v("drag", drag);
    }
};

class ParticleSystem final : public Component {
public:
    ~ParticleSystem() override;

    ParticleMain main;
    ParticleEmission emission;
    ParticleShape shape;
    ParticleOverLifetime overLifetime;
    std::shared_ptr<Material> material; ///< billboard material (null: soft round particles)
    uint32_t randomSeed = 0;            ///< 0: derived from the instance id

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    /// Removes the live particles; playing state unchanged.
    void Clear(bool withChildren = true);
    /// Emits `count` particles now, as if by emission.
    void Emit(int count);

    bool IsPlaying() const { return playing_; }
    bool IsEmitting() const { return playing_ && emitting_; }
    bool IsPaused() const { return paused_; }
    bool IsStopped() const { return !playing_ && !paused_; }
    /// Emitting, or particles still live (in this system only).
    bool IsAlive() const { return IsEmitting() || count_ > 0; }
    /// Seconds into the current cycle.
    float CycleTime() const { return time_; }
    int ParticleCount() const { return count_; }

    /// Live particles in simulation space (see main.simulationSpace).
    std::span<Particle> Particles() { return {buffer_.data(), static_cast<size_t>(count_)}; }
    std::span<const Particle> Particles() const { return {buffer_.data(), static_cast<size_t>(count_)}; }
    /// World position of live particle `i`.
    Vec3 WorldPosition(int i) const;
    /// Current colour and size of a live particle (start values times over-lifetime modules).
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

    /// Steps this system by `seconds` of game time (children are stepped by their own entries).
    void Simulate(float seconds);
    /// Steps every enabled system (the render phase calls this each frame).
    static void SimulateAll(float seconds);
    /// Systems that are enabled on active objects (may hold nulls).
    static const std::vector<ParticleSystem*>& Active();

    void Fields(FieldVisitor& v) override;
    bool CopyFieldsFrom(const Component& original) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Reserve();
    void EmitAt(int count, float ageOffset, float blend);
    void EmitOver(float emitDt, const Mat4& world);
    void PlaySelf();
    /// Lists the enabled system among those the step visits.
    void Wake();
    void StopSelf(ParticleStopBehavior behavior);
    float NextRandom();
    /// Calls `f(ParticleSystem&)` on this system, then (with children) on those below it.
    template <class F> void ForTree(bool withChildren, F&& f);

    std::vector<Particle> buffer_;
    int count_ = 0;
    bool playing_ = false, emitting_ = false, paused_ = false;
    float time_ = 0; // seconds into the cycle
    float delayLeft_ = 0;
    float rateCarry_ = 0; // fractional particles owed by rate over time
    float distanceCarry_ = 0;
    std::vector<int> burstDone_; // repetitions fired this cycle, per burst
    Mat4 lastWorld_{1};          // emitter transform at the end of the previous step
    bool haveLastWorld_ = false;
    uint32_t rng_ = 0;
    int listSlot_ = -1;  // in the list of enabled systems
    int awakeSlot_ = -1; // in the list of systems the step has work for
};

} // namespace engine
