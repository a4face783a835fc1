/*
 * Checks the particle simulation by counting particles and reading their state, without drawing.
 * MakeSystem gives each test a plain emitter with a one-second cycle. Time then moves in one of
 * two ways: Simulate steps a single system directly, while World::Get().Tick runs the normal frame
 * step, which follows the time scale and decides which systems need updating. Counts follow from
 * rate times time, so most expected numbers can be worked out by hand.
 */
#include "engine/core/Core.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/JsonFieldWriter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;

namespace {
// A system that emits `rate` particles per second straight up (+Y via the object's rotation),
// with no spread, living `life` seconds.
ParticleSystem& MakeSystem(SceneObject& o, float rate, float life, bool playOnAwake = true) {
    auto& ps = o.AddComponent<ParticleSystem>();
    // Settings apply before the first enable in scene data; here the object is already live, so
    // re-enable to pick them up the same way.
    ps.SetEnabled(false);
    // Written while the system is disabled: the enable at the end is what acts on playOnAwake.
    // With false, the system comes back stopped and waits for Play or Emit.
    ps.main.playOnAwake = playOnAwake;
    ps.main.startLifetime = life;
    ps.main.startSpeed = 1;
    // With a cycle of one second, a burst time in seconds is also its fraction of the cycle.
    ps.main.duration = 1;
    ps.emission.rateOverTime = rate;
    ps.shape.shape = EmitShape::Point;
    ps.main.maxParticles = 100;
    ps.SetEnabled(true);
    return ps;
}
} // namespace

// Ten per second over 0.5 s of game time gives 5 particles, and with a life of 5 s none has
// expired yet.
TEST(ParticleSystem, PlaysOnCreationAndEmitsAtItsRateInGameTime) {
    auto& o = SceneObject::Create("Fx");
    auto& ps = MakeSystem(o, 10, 5);
    EXPECT_TRUE(ps.IsPlaying());
    for (int i = 0; i < 5; ++i) World::Get().Tick(0.1); // 0.5 s
    EXPECT_EQ(ps.ParticleCount(), 5);
    Time::SetTimeScale(0);
    World::Get().Tick(0.1);
    EXPECT_EQ(ps.ParticleCount(), 5); // paused game time: nothing happens
    // The time scale is global, so it must be put back or the rest of the run would stand still.
    Time::SetTimeScale(1);

    auto& quiet = MakeSystem(SceneObject::Create("Quiet"), 10, 5, false);
    World::Get().Tick(0.5);
    EXPECT_FALSE(quiet.IsPlaying());
    EXPECT_EQ(quiet.ParticleCount(), 0);
}

// Both modes end emission at once. StopEmitting lets the living particles finish, and the system
// counts as playing until the last one is gone; the other mode removes them and ends play
// immediately.
TEST(ParticleSystem, StopModes) {
    struct Case {
        ParticleStopBehavior mode;
        int countAfterStop;
        bool playingAfterStop;
    } cases[] = {
        {ParticleStopBehavior::StopEmitting, 5, true},
        {ParticleStopBehavior::StopEmittingAndClear, 0, false},
    };
    for (auto& c : cases) {
        auto& ps = MakeSystem(SceneObject::Create("Fx"), 10, 1);
        ps.Simulate(0.5f);
        ASSERT_EQ(ps.ParticleCount(), 5);
        ps.Stop(true, c.mode);
        EXPECT_FALSE(ps.IsEmitting());
        EXPECT_EQ(ps.ParticleCount(), c.countAfterStop);
        EXPECT_EQ(ps.IsPlaying(), c.playingAfterStop);
        // The five particles are at most 0.5 s old here, so after 0.3 s more they are still within
        // their life of 1 s. A changed count could only come from new emission.
        ps.Simulate(0.3f);
        EXPECT_EQ(ps.ParticleCount(), c.countAfterStop ? 5 : 0) << "no new particles after a stop";
        // By now each particle is at least 1.3 s old, past its life of 1 s, so the system runs
        // empty and stops by itself.
        ps.Simulate(1.0f);
        EXPECT_EQ(ps.ParticleCount(), 0);
        EXPECT_FALSE(ps.IsPlaying());
        EXPECT_FALSE(ps.IsAlive());
        ps.Play();
        EXPECT_TRUE(ps.IsPlaying());
    }
}

TEST(ParticleSystem, PlayAndStopReachChildSystemsUnlessToldOtherwise) {
    auto& root = SceneObject::Create("Root");
    auto& child = SceneObject::Create("Child");
    auto& grandchild = SceneObject::Create("Grandchild");
    child.GetTransform().SetParent(&root.GetTransform());
    grandchild.GetTransform().SetParent(&child.GetTransform());
    auto& a = MakeSystem(root, 10, 1, false);
    auto& b = MakeSystem(child, 10, 1, false);
    auto& c = MakeSystem(grandchild, 10, 1, false);

    // Passing false limits the call to this system. The plain Play below reaches the child and
    // also the grandchild under it.
    a.Play(false);
    EXPECT_TRUE(a.IsPlaying());
    EXPECT_FALSE(b.IsPlaying());
    a.Play();
    EXPECT_TRUE(b.IsPlaying());
    EXPECT_TRUE(c.IsPlaying());
    // Gives the child particles first, so that the check after the limited stop has something to
    // lose.
    World::Get().Tick(0.5);
    a.Stop(false, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(a.ParticleCount(), 0);
    EXPECT_GT(b.ParticleCount(), 0);
    EXPECT_TRUE(c.IsEmitting());
    // The root is already stopped, yet the call must still be passed on to its descendants.
    a.Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(b.ParticleCount(), 0);
    EXPECT_FALSE(c.IsPlaying());
}

TEST(ParticleSystem, WorldSpaceParticlesStayWhereEmittedWhileLocalOnesFollow) {
    for (SimulationSpace space : {SimulationSpace::World, SimulationSpace::Local}) {
        auto& o = SceneObject::Create("Trail");
        auto& ps = MakeSystem(o, 0, 10, false);
        ps.main.simulationSpace = space;
        // Without speed a particle can change place only by following its object, which is the one
        // thing under test.
        ps.main.startSpeed = 0;
        ps.Play();
        ps.Emit(1);
        ASSERT_EQ(ps.ParticleCount(), 1);
        o.GetTransform().SetPosition({10, 0, 0});
        ps.Simulate(0.1f);
        // WorldPosition converts from the system's own space. After the object moves to x 10, a
        // World particle is still at 0 while a Local one reads 10.
        Vec3 p = ps.WorldPosition(0);
        if (space == SimulationSpace::World) {
            EXPECT_NEAR(p.x, 0, 1e-4);
            EXPECT_EQ(ps.Particles()[0].position, Vec3(0));
        } else {
            EXPECT_NEAR(p.x, 10, 1e-4);
        }
    }
}

TEST(ParticleSystem, MovingWorldSpaceEmitterLeavesAnEvenTrailThatFades) {
    auto& o = SceneObject::Create("Trail");
    auto& ps = MakeSystem(o, 100, 0.5f);
    ps.main.simulationSpace = SimulationSpace::World;
    ps.main.startSpeed = 0;
    ps.overLifetime.colorEnabled = true;
    // Keys are pairs of value and time: alpha is 1 at birth and 0 at the end of life, so a
    // particle's alpha should be 1 - age / lifetime.
    ps.overLifetime.color = Gradient({{Color::White(), 0}}, {{1, 0}, {0, 1}});
    // At 100 per second this short step is worth only 0.1 of a particle, so nothing is emitted
    // yet.
    ps.Simulate(0.001f); // records the starting pose
    o.GetTransform().SetPosition({1, 0, 0});
    ps.Simulate(0.1f); // ten particles spread along the way from x 0 to x 1
    ASSERT_EQ(ps.ParticleCount(), 10);
    // Both start at the opposite end of the range, so the first particle already sets them.
    float minX = 1, maxX = 0;
    for (auto& p : ps.Particles()) {
        minX = std::min(minX, p.position.x);
        maxX = std::max(maxX, p.position.x);
        // Older particles (emitted nearer x 0) are more faded.
        EXPECT_NEAR(ps.ColorOf(p).a, 1 - p.age / p.lifetime, 1e-4);
    }
    // The trail must cover the whole move: its oldest particle lies near the start and its newest
    // at the object's present place.
    EXPECT_LT(minX, 0.2f);
    EXPECT_NEAR(maxX, 1, 1e-4);
}

TEST(ParticleSystem, BurstsLoopingAndCapacity) {
    auto& ps = MakeSystem(SceneObject::Create("Burst"), 0, 10, false);
    ps.emission.bursts = {ParticleBurst{0.0f, 30}, ParticleBurst{0.5f, 20}};
    ps.main.looping = false;
    ps.main.maxParticles = 40;
    ps.SetEnabled(false);
    // Off and on again, as in MakeSystem, because the limit of 40 was set after that function had
    // already enabled the system.
    ps.SetEnabled(true);
    ps.Play();
    ps.Simulate(0.25f);
    EXPECT_EQ(ps.ParticleCount(), 30);
    // At 0.75 s the second burst has fired. Lives of 10 s mean that nothing has expired to make
    // room, so only 10 of its 20 particles fit.
    ps.Simulate(0.5f);
    EXPECT_EQ(ps.ParticleCount(), 40); // 50 asked, the buffer holds 40
    ps.Simulate(1.0f);                 // the one-second cycle ended without looping
    EXPECT_FALSE(ps.IsEmitting());
    EXPECT_EQ(ps.ParticleCount(), 40);

    auto& loop = MakeSystem(SceneObject::Create("Loop"), 0, 10, false);
    loop.emission.bursts = {ParticleBurst{0.0f, 5}};
    loop.Play();
    loop.Simulate(0.5f);
    EXPECT_EQ(loop.ParticleCount(), 5);
    loop.Simulate(1.0f); // crosses into the second cycle: its burst at 0 s fires in this step
    EXPECT_EQ(loop.ParticleCount(), 10);
    // 0.5 s + 1.0 s = 1.5 s, which is 0.5 s into the second one-second cycle.
    EXPECT_NEAR(loop.CycleTime(), 0.5f, 1e-4);
    EXPECT_TRUE(loop.IsEmitting());
}

TEST(ParticleSystem, StartColourModes) {
    Gradient g({{Color(1, 0, 0), 0}, {Color(0, 0, 1), 1}}, {{1, 0}});
    auto& ps = MakeSystem(SceneObject::Create("Colours"), 0, 10, false);
    // The system plays but is never stepped, so its cycle time stays at 0 and the gradient mode
    // below must give the first key. The rate of 0 leaves Emit as the only source.
    ps.Play();

    ps.main.startColor = MinMaxGradient(Color(0, 1, 0, 0.5f));
    ps.Emit(1);
    EXPECT_EQ(ps.Particles()[0].startColor, Color(0, 1, 0, 0.5f));

    // Clears the list so that index 0 is the particle emitted next and not one with the earlier
    // colour.
    ps.Clear();
    ps.main.startColor = MinMaxGradient(g); // along the cycle: at 0 s, the first key
    ps.Emit(1);
    EXPECT_EQ(ps.Particles()[0].startColor, Color(1, 0, 0, 1));

    ps.Clear();
    ps.main.startColor.mode = GradientColorMode::RandomColor;
    ps.Emit(50);
    bool reddish = false, bluish = false;
    for (auto& p : ps.Particles()) {
        // Each colour is a mix of pure red and pure blue, so red and blue add up to 1. Picking the
        // two channels separately would break this.
        EXPECT_NEAR(p.startColor.r + p.startColor.b, 1, 1e-4); // always a colour of the gradient
        reddish |= p.startColor.r > 0.8f;
        bluish |= p.startColor.b > 0.8f;
    }
    EXPECT_TRUE(reddish && bluish);
    // Pins the number behind the name, so that reordering the enum fails here.
    EXPECT_EQ(static_cast<int>(GradientColorMode::RandomColor), 4);
}

TEST(ParticleSystem, DeactivatingClearsAndReactivatingPlaysOnCreationAgain) {
    auto& o = SceneObject::Create("Fx");
    auto& ps = MakeSystem(o, 10, 5);
    ps.Simulate(0.5f);
    ASSERT_GT(ps.ParticleCount(), 0);
    // Deactivating the object drops the particles and the play state. Coming back starts again
    // only because playOnAwake is true.
    o.SetActive(false);
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_FALSE(ps.IsPlaying());
    o.SetActive(true);
    EXPECT_TRUE(ps.IsPlaying());
}

TEST(ParticleSystem, TheFrameStepWakesAStoppedSystemThatPlaysAgainOrWasPlayedWhileDisabled) {
    auto& a = MakeSystem(SceneObject::Create("A"), 10, 5);
    for (int i = 0; i < 5; ++i) World::Get().Tick(0.1); // 0.5 s
    ASSERT_EQ(a.ParticleCount(), 5);
    a.Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    for (int i = 0; i < 3; ++i) World::Get().Tick(0.1); // idle frames
    EXPECT_EQ(a.ParticleCount(), 0);
    // The idle frames must leave no backlog: counting starts at zero and 0.5 s gives 5 again.
    a.Play();
    for (int i = 0; i < 5; ++i) World::Get().Tick(0.1); // 0.5 s
    EXPECT_EQ(a.ParticleCount(), 5);

    auto& b = MakeSystem(SceneObject::Create("B"), 10, 5, false);
    b.SetEnabled(false);
    // Play on a disabled system must be remembered. Since playOnAwake is false, this call is the
    // only thing that can start it once it is enabled.
    b.Play();
    b.SetEnabled(true);
    for (int i = 0; i < 5; ++i) World::Get().Tick(0.1); // 0.5 s
    EXPECT_EQ(b.ParticleCount(), 5);

    auto& c = MakeSystem(SceneObject::Create("C"), 0, 5, false);
    c.SetEnabled(false);
    c.Emit(3); // particles without playing, before any frame
    c.SetEnabled(true);
    c.Emit(2);
    // 55 steps of 0.1 s make 5.5 s, longer than the life of 5 s. If the frame step passed over a
    // system that has particles but is not playing, all five would still be there.
    for (int i = 0; i < 55; ++i) World::Get().Tick(0.1); // they age out in the step
    EXPECT_EQ(c.ParticleCount(), 0);
}

TEST(ParticleSystem, AWorldSpaceTrailPlayedAgainAfterAJumpStartsWhereItIsThen) {
    auto& o = SceneObject::Create("Trail");
    auto& ps = MakeSystem(o, 0, 0.5f, false);
    ps.main.simulationSpace = SimulationSpace::World;
    ps.main.startSpeed = 0;
    // Emits by distance moved and not by time: moving 1 unit gives 10 particles, while standing
    // still gives none.
    ps.emission.rateOverDistance = 10;
    ps.Play();
    World::Get().Tick(0.02);
    o.GetTransform().SetPosition({1, 0, 0});
    World::Get().Tick(0.02); // ten along the way
    ps.Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    World::Get().Tick(0.02);
    o.GetTransform().SetPosition({50, 0, 0}); // parked somewhere, then relaunched far away
    // Play must take the present place as the new start. Measuring from x 1 would count 49 units,
    // or 490 particles, and fill the system up to its limit of 100.
    ps.Play();
    World::Get().Tick(0.02);
    EXPECT_EQ(ps.ParticleCount(), 0) << "no streak from where it was parked";
    o.GetTransform().SetPosition({50.5f, 0, 0});
    World::Get().Tick(0.02);
    // Half a unit at 10 per unit gives 5, all on the stretch after the relaunch.
    EXPECT_EQ(ps.ParticleCount(), 5);
    for (auto& p : ps.Particles()) EXPECT_GE(p.position.x, 50.0f);
}

// A copy takes every setting of the original: curves, gradient, shape, material, seed; written out,
// the two read the same.
TEST(ParticleSystem, ACopyHasEverySettingOfTheOriginal) {
    auto& o = SceneObject::Create("Trail");
    auto& ps = MakeSystem(o, 25, 0.4f, false);
    ps.main.startSize = MinMaxCurve(0.1f, 0.3f);
    ps.main.startSpeed = MinMaxCurve::FromCurve(AnimationCurve::EaseInOut(0, 2, 1, 0.5f), 1.5f);
    ps.overLifetime.sizeEnabled = true;
    ps.overLifetime.size = MinMaxCurve::FromCurve(AnimationCurve::Linear(0, 1, 1, 0));
    ps.overLifetime.colorEnabled = true;
    ps.overLifetime.drag = 0.25f;
    ps.shape.shape = EmitShape::Sphere;
    ps.material = std::make_shared<Material>();
    ps.randomSeed = 77;
    auto* copy = Instantiate(ps, nullptr);
    ASSERT_TRUE(copy);
    FieldEncoder encoder;
    // Compares the written form of both systems, so a setting that is written but not copied shows
    // up without being named here.
    EXPECT_EQ(WriteFields(*copy, encoder), WriteFields(ps, encoder));
    EXPECT_EQ(copy->material, ps.material); // the asset is shared, not duplicated
    // The written form alone could match if a curve were lost on both sides. This checks that the
    // copy really holds the two keys of the linear curve.
    EXPECT_EQ(copy->overLifetime.size.curveMax.Length(), 2);
}
