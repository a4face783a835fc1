// The pooled effects by kind and the confetti placed at the view's upper corners.
#include "Framework/Visual/PlacingConfetti.h"
#include "Framework/Visual/VFXController.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Screen.h"

#include <gtest/gtest.h>

using Pelkor::Visual::PlacingConfetti;
using Pelkor::Visual::VFX;
using Pelkor::Visual::VFXController;
using Kind = Pelkor::Visual::VFXtypes::VFXTypes;

namespace {

/// A template effect of a kind: one particle system, also the paintable one.
VFX& Template(Kind kind, float duration) {
    // Made dormant so that the template itself never runs.
    auto& o = engine::SceneObject::CreateDormant("Effect");
    auto& system = o.AddComponent<engine::ParticleSystem>();
    // With play on awake off, a playing system proves that the pool started it.
    system.main.playOnAwake = false;
    auto& vfx = o.AddComponent<VFX>();
    vfx.type = kind;
    vfx.duration = duration;
    vfx.PS = {&system};
    vfx.paintable = {&system};
    return vfx;
}

// A pool with templates for plusOne and coinShower, plus one spray instance that has no template
// of its own. The tree is built dormant and activated last, so the controller finds its fields and
// the holder's child in place when it starts.
struct Effects : ::testing::Test {
    VFXController* pool = nullptr;
    VFX* preplaced = nullptr;
    const engine::Gradient sunset{{{engine::Color{1, 0.5f, 0, 1}, 0}, {engine::Color{1, 0, 0.5f, 1}, 1}}, {{1, 0}}};

    Effects() {
        auto& root = engine::SceneObject::CreateDormant("Effects");
        pool = &root.AddComponent<VFXController>();
        auto& holder = engine::SceneObject::CreateDormant("Pool");
        holder.GetTransform().SetParent(&root.GetTransform(), false);
        pool->VFXPullHolder = &holder.GetTransform();
        pool->VFXs = {&Template(Kind::plusOne, 1.0f), &Template(Kind::coinShower, 2.0f)};
        pool->DefaultGradient = sunset;
        // One instance authored under the holder from the start.
        VFX& authored = Template(Kind::spray, 0.5f);
        authored.GetTransform().SetParent(&holder.GetTransform(), false);
        preplaced = &authored;
        engine::World::Get().Activate(root);
        engine::World::Get().Tick(0); // starts: the pool collects what is under the holder
    }
    // Runs frames of a tenth of a second until the time is used up. The tests wait 1.2 s to
    // outlast the 1 s of a plusOne effect.
    void Wait(float seconds) {
        for (float t = 0; t < seconds; t += 0.1f) engine::World::Get().Tick(0.1f);
    }
};

TEST_F(Effects, AuthoredInstancesStartIdleInThePool) {
    ASSERT_EQ(pool->Pool().size(), 1u);
    EXPECT_EQ(pool->Pool()[0].Get(), preplaced);
    EXPECT_FALSE(preplaced->Owner().ActiveSelf());
    EXPECT_FALSE(preplaced->inUse);
}

// Position 0 is the authored spray, which does not fit the kind, so the two requests add positions
// 1 and 2; the second cannot take the first because that one is still busy.
TEST_F(Effects, BusyInstancesMakeThePoolGrowAndExpiredOnesAreReusedInListOrder) {
    pool->SetVFX({1, 0, 0}, Kind::plusOne);
    pool->SetVFX({2, 0, 0}, Kind::plusOne);
    ASSERT_EQ(pool->Pool().size(), 3u);
    VFX* first = pool->Pool()[1].Get();
    VFX* second = pool->Pool()[2].Get();
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->inUse && second->inUse);
    EXPECT_TRUE(first->Owner().ActiveSelf());
    EXPECT_EQ(first->GetTransform().Position(), engine::Vec3(1, 0, 0));
    EXPECT_TRUE(first->PS[0]->IsPlaying());
    EXPECT_EQ(first->paintable[0]->main.startColor.mode, engine::GradientColorMode::RandomColor);
    // No current gradient was set, so the particles take the default one.
    EXPECT_EQ(first->paintable[0]->main.startColor.gradientMax.Evaluate(1), sunset.Evaluate(1));

    Wait(1.2f); // both expired: parked, off, free
    for (VFX* vfx : {first, second}) {
        EXPECT_FALSE(vfx->inUse);
        EXPECT_FALSE(vfx->Owner().ActiveSelf());
        EXPECT_EQ(vfx->GetTransform().Position(), engine::Vec3(0, 0, 10));
    }
    // Both instances are free now; the search takes the earlier one and the pool stays at three.
    pool->SetVFX({3, 0, 0}, Kind::plusOne);
    EXPECT_EQ(pool->Pool().size(), 3u);
    EXPECT_TRUE(first->inUse);
    EXPECT_FALSE(second->inUse);
}

TEST_F(Effects, AKindWithoutATemplateIsAnErrorShowsNothingAndStillRepaintsThePool) {
    pool->SetVFX({0, 0, 0}, Kind::spray); // the authored one
    const engine::Gradient mint = engine::Gradient::Solid(engine::Color{0.2f, 1, 0.6f, 1});
    // Set after the spray was shown, so mint on that instance can only come from the failed
    // request below.
    pool->currentGradient = mint;
    engine::LogCapture log;
    pool->SetVFX({0, 0, 0}, Kind::hair);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "VFX Controller doesn`t hold prefab of type: hair"), 1);
    EXPECT_EQ(pool->Pool().size(), 1u);
    EXPECT_EQ(preplaced->paintable[0]->main.startColor.gradientMax.Evaluate(0), mint.Evaluate(0));
}

// The pool holds the authored spray and a new coinShower, and both must take the colour. The alpha
// of 0.5 passed in becomes 1.
TEST_F(Effects, AColourGivesOpaqueParticlesToEveryInstance) {
    pool->SetVFX({0, 0, 0}, Kind::coinShower);
    pool->SetColor(engine::Color{0.2f, 0.4f, 0.6f, 0.5f});
    for (const auto& vfx : pool->Pool()) {
        const engine::Color c = vfx->paintable[0]->main.startColor.gradientMax.Evaluate(0.7f);
        EXPECT_NEAR(c.b, 0.6f, 1e-6f);
        EXPECT_FLOAT_EQ(c.a, 1);
    }
}

// The effect is requested while the level is the active scene. Its instance must neither go away
// with that scene nor lose its timer, or it would never return to the pool.
TEST_F(Effects, AnEffectComesBackEvenIfTheLevelThatAskedForItIsGone) {
    engine::Scene& level = engine::World::Get().CreateScene("Level_1");
    engine::World::Get().SetActiveScene(&level);
    pool->SetVFX({0, 1, 0}, Kind::plusOne);
    engine::World::Get().UnloadScene(level);
    Wait(1.2f);
    EXPECT_FALSE(pool->Pool()[1]->inUse);
}

// The parameters are the screen's width and height in pixels.
struct Confetti : ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(Confetti, EmittersStartFromTheUpperCornerPointsOnTheNearPlaneAndShiftAlongWorldAxes) {
    const auto [w, h] = GetParam();
    engine::Screen::SetSize(w, h);
    auto& root = engine::SceneObject::CreateDormant("ResultCamera");
    auto& camera = root.AddComponent<engine::Camera>();
    // The emitters are expected on the near plane, so this is the depth read back for both of them
    // at the end.
    camera.nearClipPlane = 10;
    auto& left = engine::SceneObject::CreateDormant("ConfettiLeft");
    auto& right = engine::SceneObject::CreateDormant("ConfettiRight");
    auto& placer = root.AddComponent<PlacingConfetti>();
    placer.camera = &camera;
    placer.left = &left;
    placer.right = &right;
    placer.offset = 0.5f;
    engine::World::Get().Activate(left);
    engine::World::Get().Activate(right);
    // The placer's root goes last, when its camera, emitters and offset are set. The placing
    // happens on activation: no tick runs before the positions are read.
    engine::World::Get().Activate(root);

    // Undo the world-axis shifts, then read the points back on the screen.
    const engine::Vec3 l = camera.WorldToScreenPoint(left.GetTransform().Position() - engine::Vec3(-0.5f, 0, 5));
    // The sideways shift is the placer's offset and is mirrored: the left emitter moved by -0.5,
    // the right by +0.5. Both moved 5 along world z.
    const engine::Vec3 r = camera.WorldToScreenPoint(right.GetTransform().Position() - engine::Vec3(0.5f, 0, 5));
    EXPECT_NEAR(l.x, 0, 0.05f);
    // The divisions are whole-number ones: 1334 / 5 gives 266 and so 1068, where a fractional
    // result would be 1067.2 and miss the tolerance.
    EXPECT_NEAR(l.y, h - h / 5, 0.05f);
    EXPECT_NEAR(r.x, w, 0.05f);
    EXPECT_NEAR(r.y, h - h / 7, 0.05f);
    EXPECT_NEAR(l.z, 10, 1e-3f);
    EXPECT_NEAR(r.z, 10, 1e-3f);
}

// 1080 high: 864 and 926; 1334 high: 1068 and 1144.
INSTANTIATE_TEST_SUITE_P(Screens, Confetti, ::testing::Values(std::pair{1920, 1080}, std::pair{750, 1334}));

} // namespace
