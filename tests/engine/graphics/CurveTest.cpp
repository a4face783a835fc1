/*
 * Samples gradients and animation curves at chosen times and compares them with values worked out
 * by hand. Gradients blend their colour keys and alpha keys as two independent tracks, while
 * curves join keys by cubic pieces shaped by the tangents. Both sets of tests also cover times
 * outside the keys and objects without any keys.
 */
#include "engine/graphics/AnimationCurve.h"
#include "engine/graphics/Gradient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace engine;

TEST(Gradient, EvaluatesColourAndAlphaKeysSeparately) {
    Gradient g({{Color(1, 0, 0), 0.0f}, {Color(0, 0, 1), 1.0f}, {Color(0, 1, 0), 0.5f}}, // sorted on set
               {{1.0f, 0.2f}, {0.0f, 0.8f}});
    // At 0.25 the colour is halfway from red at 0 to green at 0.5, while alpha has gone 0.05 of
    // the 0.6 between its own keys, giving 1 - 0.05 / 0.6 = 0.9166667.
    struct Case {
        float t;
        Color expect;
    } cases[] = {
        {-1.0f, {1, 0, 0, 1}}, // clamped below
        {0.0f, {1, 0, 0, 1}},    {0.25f, {0.5f, 0.5f, 0, 0.9166667f}},
        {0.5f, {0, 1, 0, 0.5f}}, {0.75f, {0, 0.5f, 0.5f, 0.0833333f}},
        {1.0f, {0, 0, 1, 0}},    {2.0f, {0, 0, 1, 0}}, // clamped above
    };
    for (auto& c : cases) {
        Color got = g.Evaluate(c.t);
        EXPECT_NEAR(got.r, c.expect.r, 1e-4) << c.t;
        EXPECT_NEAR(got.g, c.expect.g, 1e-4) << c.t;
        EXPECT_NEAR(got.b, c.expect.b, 1e-4) << c.t;
        EXPECT_NEAR(got.a, c.expect.a, 1e-4) << c.t;
    }
}

TEST(Gradient, FixedModeEmptyAndSolidGradients) {
    Gradient fixed({{Color(1, 0, 0), 0.3f}, {Color(0, 1, 0), 0.6f}}, {{0.5f, 0.0f}});
    // Fixed mode does not blend: a time takes the colour of the first key at or after it, so 0.3
    // is still red and 0.31 is green. Past the last key, that key's colour holds.
    fixed.mode = GradientMode::Fixed;
    EXPECT_EQ(fixed.Evaluate(0.1f), Color(1, 0, 0, 0.5f));
    EXPECT_EQ(fixed.Evaluate(0.3f), Color(1, 0, 0, 0.5f));
    EXPECT_EQ(fixed.Evaluate(0.31f), Color(0, 1, 0, 0.5f));
    EXPECT_EQ(fixed.Evaluate(0.9f), Color(0, 1, 0, 0.5f));
    EXPECT_EQ(Gradient().Evaluate(0.4f), Color::White());
    // A one-key gradient from a half-transparent colour with an opaque alpha key stays opaque.
    Gradient one({{Color(0.2f, 0.3f, 0.4f, 0.5f), 0}}, {{1.0f, 0}});
    EXPECT_EQ(one.Evaluate(1.0f), Color(0.2f, 0.3f, 0.4f, 1.0f));
}

TEST(AnimationCurve, EvaluatesHermiteSegmentsWithTangents) {
    // An infinite tangent turns a segment into a step: the left key's value holds until the next
    // key's time is reached.
    const float inf = std::numeric_limits<float>::infinity();
    // Each key is time, value, incoming tangent, outgoing tangent. With flat tangents the ease
    // follows 3t² - 2t³, so 0.25 gives 0.1875 - 0.03125 = 0.15625. In the sloped case both values
    // are 0, so the whole bump comes from the tangents: 0.125 * 2 + 0.125 * 2 = 0.5 in the middle.
    struct Case {
        const char* name;
        AnimationCurve curve;
        std::vector<std::pair<float, float>> samples;
    } cases[] = {
        {"linear", AnimationCurve::Linear(0, 0, 2, 4), {{-1, 0}, {0, 0}, {0.5f, 1}, {1, 2}, {2, 4}, {3, 4}}},
        {"ease in-out",
         AnimationCurve::EaseInOut(0, 0, 1, 1),
         {{0, 0}, {0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f}, {1, 1}}},
        {"pulse",
         AnimationCurve({{0, 1, 0, 0}, {0.5f, 1.5f, 0, 0}, {1, 1, 0, 0}}),
         {{0, 1}, {0.25f, 1.25f}, {0.5f, 1.5f}, {0.75f, 1.25f}, {1, 1}}},
        {"sloped", AnimationCurve({{0, 0, 0, 2}, {1, 0, -2, 0}}), {{0.5f, 0.5f}, {0.25f, 0.375f}}},
        {"step", AnimationCurve({{0, 1, 0, inf}, {1, 3, inf, 0}}), {{0, 1}, {0.99f, 1}, {1, 3}}},
        {"single key", AnimationCurve({{0.3f, 7, 0, 0}}), {{-5, 7}, {5, 7}}},
        {"empty", AnimationCurve(), {{0.5f, 0}}},
    };
    for (auto& c : cases)
        for (auto [t, v] : c.samples) EXPECT_NEAR(c.curve.Evaluate(t), v, 1e-4) << c.name << " at " << t;
}

TEST(AnimationCurve, WrapModesAndKeyInsertion) {
    AnimationCurve c = AnimationCurve::Linear(0, 0, 1, 1);
    c.postWrapMode = CurveWrap::Loop;
    c.preWrapMode = CurveWrap::PingPong;
    // Looping keeps the fraction of the time. Ping-pong runs every second pass backwards, so -1.25
    // is folded to 2 - 1.25 = 0.75.
    EXPECT_NEAR(c.Evaluate(1.25f), 0.25f, 1e-4);
    EXPECT_NEAR(c.Evaluate(3.5f), 0.5f, 1e-4);
    EXPECT_NEAR(c.Evaluate(-0.25f), 0.25f, 1e-4);
    EXPECT_NEAR(c.Evaluate(-1.25f), 0.75f, 1e-4);

    AnimationCurve k;
    k.AddKey({1, 10, 0, 0});
    // AddKey returns the index at which the key lands in time order: 0 goes in front of the key at
    // 1, and 0.5 then goes between them, pushing the first key to index 2.
    EXPECT_EQ(k.AddKey({0, 0, 0, 0}), 0);
    EXPECT_EQ(k.AddKey({0.5f, 5, 0, 0}), 1);
    ASSERT_EQ(k.Length(), 3);
    EXPECT_FLOAT_EQ(k.keys[2].time, 1);
    EXPECT_NEAR(k.Evaluate(0.5f), 5, 1e-5);
}
