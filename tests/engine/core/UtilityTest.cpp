/*
 * Checks the small helpers of the core: event subscription, seeded random ranges and
 * number-to-text formatting. The cases sit mainly on edges, such as handlers changed during a
 * raise, empty ranges and values halfway between two roundings.
 */
#include "engine/core/Core.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
struct Listener {
    int calls = 0;
    void On(int v) { calls += v; }
};
} // namespace

TEST(Events, MemberHandlersCompareEqualSoUnsubscribeWorks) {
    Event<int> e;
    Listener a, b;
    e += Bind(&a, &Listener::On);
    e += Bind(&b, &Listener::On);
    e(1);
    // This is a newly built handler, so removal works only because handlers with the same object
    // and method compare equal; b, with the same method, stays subscribed.
    e -= Bind(&a, &Listener::On);
    e(1);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 2);
}

TEST(Events, ChangesDuringARaiseTakeEffectNextRaise) {
    Event<> e;
    std::vector<int> order;
    uint64_t second = 0;
    e.Add([&] {
        order.push_back(1);
        // The id is captured by reference and filled in below, before the first raise. Removing
        // the second handler here still lets it run in the current raise, and the handler added
        // next waits for the following one.
        e.Remove(second);
        e.Add([&] { order.push_back(3); });
    });
    second = e.Add([&] { order.push_back(2); });
    e();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    order.clear();
    e();
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
    Event<int> empty;
    empty(5); // nothing happens
}

TEST(RandomNumbers, RangesAndSeeding) {
    Random::InitState(42);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0, 3));
    Random::InitState(42);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 3), first[i]);
    for (int v : first) EXPECT_TRUE(v >= 0 && v < 3);
    // The integer upper bound is excluded, and an empty or reversed range returns the first
    // argument.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    for (int i = 0; i < 1000; ++i) {
        float f = Random::Range(-1.0f, 1.0f);
        EXPECT_TRUE(f >= -1.0f && f <= 1.0f);
        float v = Random::Value();
        EXPECT_TRUE(v >= 0.0f && v <= 1.0f);
    }
}

TEST(TextForms, FixedPointRoundsHalvesAwayFromZero) {
    struct Case {
        double v;
        int d;
        const char* s;
    };
    // 0.25 and 2.5 are exact in binary, so they are true halves. A negative value that rounds to
    // zero loses its minus sign, and 9.96 carries into a new digit.
    for (Case c :
         {Case{0.25, 1, "0.3"}, Case{-0.25, 1, "-0.3"}, Case{2.5, 0, "3"}, Case{12.9, 1, "12.9"}, Case{0.04, 1, "0.0"},
          Case{-0.04, 1, "0.0"}, Case{9.96, 1, "10.0"}, Case{3, 2, "3.00"}, Case{1234.5678, 2, "1234.57"}}) {
        EXPECT_EQ(text::Fixed(c.v, c.d), c.s) << c.v;
    }
    // As a float, 2.45 is stored slightly above the decimal value, so it rounds up.
    EXPECT_EQ(text::Fixed(2.45f, 1), "2.5");
}

TEST(TextForms, ColourChannelsBooleans) {
    // 0.5 times 255 is 127.5, which rounds to 128, the 80 in the hex form below; values outside 0
    // to 1 are clamped.
    EXPECT_EQ(text::Channel8(0.5f), 128);
    EXPECT_EQ(text::Channel8(-1.0f), 0);
    EXPECT_EQ(text::Channel8(2.0f), 255);
    EXPECT_EQ(text::ColorHex({1, 0.5f, 0, 1}), "FF8000FF");
    EXPECT_STREQ(text::Bool(true), "True");
    EXPECT_STREQ(text::Bool(false), "False");
}
