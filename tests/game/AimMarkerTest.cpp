#include "Runtime/IntefaceSystem/AimController.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

using engine::ParticleSystem;
using engine::SceneObject;
using Ostrane::Runtime::CharacterSystem::Enemy;
using Ostrane::Runtime::IntefaceSystem::AimController;
using Ostrane::Runtime::IntefaceSystem::AimJob;

namespace {
ParticleSystem& QuietSystem(SceneObject& o) {
    auto& ps = o.AddComponent<ParticleSystem>();
    ps.SetEnabled(false); // settings apply at the next enable, as from scene data
    ps.main.playOnAwake = false;
    ps.main.startLifetime = 5;
    ps.main.duration = 1;
    ps.emission.rateOverTime = 50;
    ps.main.maxParticles = 100;
    ps.SetEnabled(true);
    return ps;
}
} // namespace

TEST(AimMarker, ATargetPlaysTheMarkerWithItsChildrenAndNoneStopsAndClearsItAlone) {
    auto& marker = SceneObject::Create("AimMarker");
    auto& ps = QuietSystem(marker);
    auto& sparkObject = SceneObject::Create("Sparks");
    sparkObject.GetTransform().SetParent(&marker.GetTransform(), false);
    auto& sparks = QuietSystem(sparkObject);
    auto& aim = marker.AddComponent<AimController>();
    aim.particleSystem = &ps;
    engine::World::Get().Tick(0.1);
    EXPECT_FALSE(ps.IsPlaying()); // nothing switches it on by itself

    // The enemy body comes with combat; the marker only asks whether there is one.
    alignas(8) unsigned char stand[64] = {};
    aim.AimHandler(reinterpret_cast<Enemy*>(stand));
    EXPECT_TRUE(aim.aiming);
    EXPECT_TRUE(ps.IsPlaying());
    EXPECT_TRUE(sparks.IsPlaying());
    engine::World::Get().Tick(0.1);
    ASSERT_GT(ps.ParticleCount(), 0);

    aim.AimHandler(nullptr);
    EXPECT_FALSE(aim.aiming);
    EXPECT_FALSE(ps.IsPlaying());
    EXPECT_EQ(ps.ParticleCount(), 0); // cleared at once
    EXPECT_TRUE(sparks.IsPlaying());  // the children are left alone
}

TEST(AimMarker, TheJobGathersTheParticlesOfItsBatchOnTheTarget) {
    auto& o = SceneObject::Create("AimMarker");
    auto& ps = QuietSystem(o);
    ps.main.startSpeed = 3;
    ps.Play();
    engine::World::Get().Tick(0.2);
    auto live = ps.Particles();
    ASSERT_GE(live.size(), 4u);
    AimJob job{{1, 2, 3}};
    job.Execute(live.first(live.size() - 1)); // one batch: all but the last
    for (size_t i = 0; i + 1 < live.size(); ++i) EXPECT_EQ(live[i].position, engine::Vec3(1, 2, 3)) << i;
    EXPECT_NE(live.back().position, engine::Vec3(1, 2, 3));
}
