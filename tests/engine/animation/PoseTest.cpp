// Pose evaluation: keyframes, blending states over a fade, override and additive layers with masks,
// rest values for what nothing writes, and generic properties through the binding registry.
#include "AnimationTestSupport.h"

using namespace engine;
using namespace animtest;

namespace {

/// A tint a UI module would own: the property registry reaches it by name.
struct Tint : Component {
    // Starts as opaque white. The two registered properties overlap on its alpha, so a clip can
    // drive that channel alone or all four together.
    Color color = Color::White();
};
// Registered while the program's globals are initialised, so the names are known before a test
// loads a controller. The number is how many floats a key must carry after its time. The "color"
// accessors copy four floats starting at r, so they rely on r, g, b and a lying next to each other
// in Color.
const bool g_tintProperties =
    PropertyBindings::Register<Tint>(
        "Tests.Tint.alpha", 1, [](Tint& t, float* o) { o[0] = t.color.a; },
        [](Tint& t, const float* i) { t.color.a = i[0]; }) &&
    PropertyBindings::Register<Tint>(
        "Tests.Tint.color", 4, [](Tint& t, float* o) { std::copy(&t.color.r, &t.color.r + 4, o); },
        [](Tint& t, const float* i) { std::copy(i, i + 4, &t.color.r); });

// A single key at time 0 makes the position constant for the whole loop, so blends can be checked
// against plain numbers. A key is the time followed by x, y, z.
nlohmann::json Hold(const char* path, Vec3 position) {
    auto c = Clip(1, true);
    c["bones"] = {{{"path", path}, {"position", {{0, position.x, position.y, position.z}}}}};
    return c;
}

// Rotation keys are the time followed by Euler angles in degrees, so the third number is the yaw.
nlohmann::json Turn(const char* path, float degrees) {
    auto c = Clip(1, true);
    c["bones"] = {{{"path", path}, {"rotation", {{0, 0, degrees, 0}}}}};
    return c;
}

struct Rig {
    Animator* animator;
    Transform* hips;
    Transform* spine;
};

// Places the bones before the Animator is added, so hips at y 1 and spine at 0.2 are the bind
// values that tests expect to get back. Paths in clips start below the root: "Hips", "Hips/Spine".
Rig Make(const nlohmann::json& controller) {
    auto& root = SceneObject::Create("Character");
    auto& hips = SceneObject::Create("Hips");
    hips.GetTransform().SetParent(&root.GetTransform(), false);
    hips.GetTransform().SetLocalPosition({0, 1, 0});
    auto& spine = SceneObject::Create("Spine");
    spine.GetTransform().SetParent(&hips.GetTransform(), false);
    spine.GetTransform().SetLocalPosition({0, 0.2f, 0});
    auto& a = root.AddComponent<Animator>();
    a.SetController(MakeController(controller));
    return {&a, &hips.GetTransform(), &spine.GetTransform()};
}

} // namespace

TEST(AnimatorPose, KeysInterpolateLinearly) {
    auto c = Clip(1, true);
    c["bones"] = {
        {{"path", "Hips"}, {"position", {{0, 0, 0, 0}, {1, 0, 0, 10}}}, {"scale", {{0, 1, 1, 1}, {1, 3, 3, 3}}}}};
    Rig r = Make(OneLayer({{"Move", c}}));
    // 0.24 of the way between the keys gives 10 × 0.24 = 2.4 for z and 1 + 2 × 0.24 = 1.48 for the
    // scale.
    Steps(12); // 0.24 s
    EXPECT_NEAR(r.hips->LocalPosition().z, 2.4f, 1e-4f);
    EXPECT_NEAR(r.hips->LocalScale().x, 1.48f, 1e-4f);
}

TEST(AnimatorPose, CrossFadeBlendsBonesByTheFadeWeight) {
    Rig r = Make(OneLayer({{"Low", Hold("Hips", {0, 1, 0})}, {"High", Hold("Hips", {0, 2, 0})}}));
    Steps(1);
    EXPECT_FLOAT_EQ(r.hips->LocalPosition().y, 1);
    r.animator->CrossFade("High", 0.5f); // 25 steps
    // Ten of the 25 fade steps give High a weight of 0.4, so y is 1 + 0.4 × (2 - 1) = 1.4. The
    // remaining 15 finish the fade.
    Steps(10);
    EXPECT_NEAR(r.hips->LocalPosition().y, 1.4f, 1e-4f);
    Steps(15);
    EXPECT_FLOAT_EQ(r.hips->LocalPosition().y, 2);
}

TEST(AnimatorPose, WhatNoPlayingClipWritesReturnsToItsBindValue) {
    // "Other" animates the spine only: the hips go back to where they were at bind time.
    Rig r = Make(OneLayer({{"Up", Hold("Hips", {0, 3, 0})}, {"Other", Turn("Hips/Spine", 30)}}));
    Steps(1);
    EXPECT_FLOAT_EQ(r.hips->LocalPosition().y, 3);
    // Play switches without a fade, so a single step is enough for Up to stop affecting the hips.
    r.animator->Play("Other");
    Steps(1);
    EXPECT_FLOAT_EQ(r.hips->LocalPosition().y, 1);
    EXPECT_NEAR(math::ToEuler(r.spine->LocalRotation()).y, 30, 1e-3f);
}

TEST(AnimatorPose, OverrideLayerWritesOnlyItsMaskByItsWeight) {
    auto base = Clip(1, true);
    base["bones"] = {{{"path", "Hips"}, {"rotation", {{0, 0, 0, 0}}}},
                     {{"path", "Hips/Spine"}, {"rotation", {{0, 0, 0, 0}}}}};
    auto upper = Clip(1, true);
    // Turns the hips as well, although the mask names only Spine. The hips staying at 0 below is
    // what proves that the mask filters the clip.
    upper["bones"] = {{{"path", "Hips"}, {"rotation", {{0, 0, 90, 0}}}},
                      {{"path", "Hips/Spine"}, {"rotation", {{0, 0, 90, 0}}}}};
    auto j = OneLayer({{"Base", base}});
    // Empty comes first and is therefore the state the layer starts in. Having no motion, it
    // leaves the base pose showing even though the layer has weight 0.5.
    j["layers"].push_back({{"name", "Upper"},
                           {"weight", 0.5},
                           {"mask", {"Spine"}},
                           {"states", {{{"name", "Empty"}}, {{"name", "Aim"}, {"motion", upper}}}}});
    Rig r = Make(j);
    Steps(1);
    EXPECT_NEAR(math::Angle(r.spine->LocalRotation(), Quat(1, 0, 0, 0)), 0, 1e-3f); // Empty writes nothing
    r.animator->Play("Aim");
    Steps(1);
    EXPECT_NEAR(math::Angle(r.hips->LocalRotation(), Quat(1, 0, 0, 0)), 0, 1e-3f);
    // Half the layer weight gives half of the 90 degree turn.
    EXPECT_NEAR(math::ToEuler(r.spine->LocalRotation()).y, 45, 1e-2f);
    // Fading the layer back to its empty state lets the base through gradually.
    r.animator->SetLayerWeight(1, 1);
    // The hash covers "layer.state", which names the Empty of the Upper layer. The fade lasts 0.2
    // s, or ten steps.
    r.animator->CrossFadeInFixedTime(Animator::StringToHash("Upper.Empty"), 0.2f);
    Steps(5);
    // 45 again, but by another route: the layer now has full weight and the fade is half done, so
    // half of Aim's 90 degrees remains.
    EXPECT_NEAR(math::ToEuler(r.spine->LocalRotation()).y, 45, 1e-2f);
    Steps(5);
    EXPECT_NEAR(math::Angle(r.spine->LocalRotation(), Quat(1, 0, 0, 0)), 0, 1e-3f);
}

TEST(AnimatorPose, AdditiveLayerAddsOffsetsScaledByItsWeight) {
    auto j = OneLayer({{"Stand", Hold("Hips", {0, 1, 0})}});
    auto bob = Clip(1, true);
    bob["bones"] = {{{"path", "Hips"}, {"position", {{0, 0, 0.2, 0}}}, {"rotation", {{0, 0, 40, 0}}}}};
    j["layers"].push_back({{"name", "Breath"},
                           {"weight", 0.5},
                           {"blending", "additive"},
                           {"states", {{{"name", "Bob"}, {"motion", bob}}}}});
    Rig r = Make(j);
    Steps(1);
    // The clip's values count as offsets: 1 from Stand plus 0.5 × 0.2 gives 1.1, and 0.5 × 40
    // gives a yaw of 20. An override layer would have pulled y toward 0.2 instead.
    EXPECT_NEAR(r.hips->LocalPosition().y, 1.1f, 1e-5f);
    EXPECT_NEAR(math::ToEuler(r.hips->LocalRotation()).y, 20, 1e-2f);
}

TEST(AnimatorPose, ClipsAnimateRegisteredPropertiesLikeAPulsingPrompt) {
    auto& menu = SceneObject::Create("Menu");
    auto& prompt = SceneObject::Create("Prompt");
    prompt.GetTransform().SetParent(&menu.GetTransform(), false);
    auto& tint = prompt.AddComponent<Tint>();
    tint.color = {1, 0.5f, 0, 1};
    auto pulse = Clip(1, true);
    // Paths are relative to Menu, which carries the Animator. Alpha keys have one value after the
    // time and scale keys have three.
    pulse["properties"] = {
        {{"path", "Prompt"}, {"property", "Tests.Tint.alpha"}, {"keys", {{0, 1}, {0.5, 0.2}, {1, 1}}}},
        {{"path", "Prompt"},
         {"property", "Transform.localScale"},
         {"keys", {{0, 1, 1, 1}, {0.5, 1.2, 1.2, 1}, {1, 1, 1, 1}}}},
    };
    auto& a = menu.AddComponent<Animator>();
    a.SetController(MakeController(OneLayer({{"Pulse", pulse}, {"Still", Clip(1, true)}})));
    // Lands on the middle key at 0.5 s, where alpha is lowest and the scale largest.
    Steps(25);
    EXPECT_NEAR(tint.color.a, 0.2f, 1e-4f);
    EXPECT_EQ(tint.color.r, 1); // other channels untouched
    EXPECT_NEAR(prompt.GetTransform().LocalScale().x, 1.2f, 1e-4f);
    Steps(13);
    // At 0.76 s the track is (0.76 - 0.5) / 0.5 = 0.52 of the way from 0.2 back to 1, or about
    // 0.616.
    EXPECT_NEAR(tint.color.a, 0.2f + 0.8f * 0.52f, 1e-3f);
    a.Play("Still"); // a state without the tracks puts back the values found at bind time
    Steps(1);
    EXPECT_EQ(tint.color.a, 1);
    EXPECT_EQ(prompt.GetTransform().LocalScale(), Vec3(1));
}

TEST(AnimatorPose, UnknownPropertyOrPathIsReportedAndSkipped) {
    auto c = Clip(1, true);
    // Two different mistakes: a name that nobody registered, and a known four-float property whose
    // key carries one value. The empty path means the animator's own object.
    c["properties"] = {{{"path", ""}, {"property", "Nobody.registers.this"}, {"keys", {{0, 1}}}},
                       {{"path", ""}, {"property", "Tests.Tint.color"}, {"keys", {{0, 1}}}}};
    c["bones"] = {{{"path", "Nowhere/Bone"}, {"position", {{0, 0, 0, 0}}}}};
    // Must exist before Make, since both property warnings are logged while the controller is
    // being set up and are checked before any step.
    LogCapture log;
    Rig r = Make(OneLayer({{"A", c}}));
    EXPECT_EQ(log.Count(LogLevel::Warning, "Nobody.registers.this"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "takes 4"), 1);
    Steps(2);
    // Checked after two steps: a missing bone is reported once, not once per evaluation.
    EXPECT_EQ(log.Count(LogLevel::Warning, "not found below it"), 1);
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo(0).IsName("A"));
}
