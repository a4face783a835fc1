#include "Runtime/IntefaceSystem/HealthBarController.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/internal/DrawList.h"

#include <gtest/gtest.h>

using engine::SceneObject;
using engine::SpriteRenderer;
using engine::Vec2;
using engine::Vec3;
using Ostrane::Runtime::CharacterSystem::Character;
using Ostrane::Runtime::IntefaceSystem::HealthBarController;

namespace {

constexpr float kFrame = 0.125f; // exact in binary, so delays end on a known frame

/// A bar of length 2 over a crowd whose members bring 100 health each. The crowd is dormant: only
/// its events and its per-member health are used here.
struct Bar {
    Character* crowd;
    HealthBarController* bar;
    SpriteRenderer* background;
    SpriteRenderer* value;
};

SpriteRenderer& Strip(SceneObject& parent, const char* name, Vec3 at) {
    auto& o = SceneObject::Create(name);
    o.GetTransform().SetParent(&parent.GetTransform(), false);
    o.GetTransform().SetLocalPosition(at);
    auto& s = o.AddComponent<SpriteRenderer>();
    s.sprite = engine::Sprite::Create(nullptr, {0, 0, 4, 4}, {0.5f, 0.5f}, 4);
    s.drawMode = engine::SpriteDrawMode::Sliced;
    s.SetSize({2, 0.2f});
    return s;
}

Bar MakeBar(float showDelay) {
    auto& crowd = SceneObject::CreateDormant("Crowd").AddComponent<Character>();
    auto& o = SceneObject::CreateDormant("HealthBar");
    auto& background = Strip(o, "Background", {0, 0, 0});
    auto& value = Strip(o, "Value", {0, 0.01f, -0.01f});
    auto& bar = o.AddComponent<HealthBarController>();
    bar.maxLength = 2;
    bar.background = &background;
    bar.value = &value;
    bar.showDelay = showDelay;
    bar.character = &crowd;
    engine::World::Get().Activate(o);
    return {&crowd, &bar, &background, &value};
}

bool Shown(const Bar& b) { return b.background->Enabled() && b.value->Enabled(); }

} // namespace

TEST(HealthBar, TheStripGrowsRightFromTheBarsLeftEndByMembersWorthOfHealth) {
    struct Case {
        float health;
        float length, centre;
    };
    const Case cases[] = {
        {50, 1, -0.5f},      // half of one member: half the length, centred at -maxLength / 4
        {100, 2, 0},         // one member at full health fills the bar
        {250, 5, 1.5f},      // two and a half members' worth reaches past the background
        {-20, -0.4f, -1.2f}, // below 0 after the crowd's death: set as computed, never drawn
    };
    Bar b = MakeBar(1);
    EXPECT_FALSE(b.background->Enabled());
    EXPECT_FALSE(b.value->Enabled());
    for (const Case& c : cases) {
        b.crowd->onDamage(c.health);
        EXPECT_TRUE(Shown(b)) << c.health;
        EXPECT_FLOAT_EQ(b.value->Size().x, c.length) << c.health;
        EXPECT_FLOAT_EQ(b.value->Size().y, 0.2f) << c.health;
        const Vec3 p = b.value->GetTransform().LocalPosition();
        EXPECT_NEAR(p.x, c.centre, 1e-6f) << c.health;
        EXPECT_FLOAT_EQ(p.y, 0.01f);
        EXPECT_FLOAT_EQ(p.z, -0.01f);
    }

    // The strip of no length is left out of the frame; the background still draws.
    auto& cam = SceneObject::Create("Cam");
    cam.AddComponent<engine::Camera>();
    cam.AddComponent<engine::CameraRenderData>().renderType = engine::CameraRenderType::Base;
    cam.GetTransform().SetPosition({0, 0, -10});
    engine::graphics::internal::FrameBuilder builder;
    engine::graphics::internal::Frame frame;
    builder.Build(frame);
    ASSERT_EQ(frame.sprites.size(), 1u);
    EXPECT_EQ(frame.sprites[0].size, Vec2(2, 0.2f));
}

TEST(HealthBar, EachHitRestartsTheHideDelayAndDeathHidesAtOnce) {
    Bar b = MakeBar(0.5f);
    auto frames = [](int n) {
        for (int i = 0; i < n; ++i) engine::World::Get().Tick(kFrame);
    };
    for (int hit = 0; hit < 3; ++hit) { // three hits 0.25 s apart
        b.crowd->onDamage(300 - 50.0f * hit);
        frames(2);
        EXPECT_TRUE(Shown(b)) << hit;
    }
    frames(1); // 0.375 s after the third hit
    EXPECT_TRUE(Shown(b));
    frames(1); // 0.5 s after it
    EXPECT_FALSE(Shown(b));

    b.crowd->onDamage(120);
    frames(1);
    b.crowd->onDeath();
    EXPECT_FALSE(Shown(b)); // at once, with the delay still running
    b.crowd->onDamage(-10); // a hit on the dead crowd shows the bar again
    EXPECT_TRUE(Shown(b));
    frames(3);
    EXPECT_TRUE(Shown(b));
    frames(1);
    EXPECT_FALSE(Shown(b));

    Bar instant = MakeBar(0);
    instant.crowd->onDamage(80);
    EXPECT_FALSE(Shown(instant)); // no delay: hidden in the same call
    EXPECT_FLOAT_EQ(instant.value->Size().x, 1.6f);
}
