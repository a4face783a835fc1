/*
 * Covers ENGINE_ASSERT with asserts on and off: each test skips itself when Assert::kEnabled has
 * the other value, so one build runs either the check of captured and fatal failures or the check
 * that the condition is left unevaluated.
 */
#include "engine/core/Assert.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Asserts, ACapturedFailureNamesTheConditionAndTheHandlerIsRestored) {
    if (!Assert::kEnabled) GTEST_SKIP() << "asserts are compiled out of this build";
    int index = 5, size = 3;
    {
        AssertCapture capture;
        ENGINE_ASSERT(index >= 0 && index < size, "index outside the list");
        ENGINE_ASSERT(size == 3, "holds: not reported");
        EXPECT_EQ(capture.Conditions(), std::vector<std::string>{"index >= 0 && index < size"});
    }
    // Outside the capture the default handler is back: it logs and aborts.
    EXPECT_DEATH(ENGINE_ASSERT(index < size, "index outside the list"),
                 "Assertion failed: index < size \\(index outside the list\\)");
}

TEST(Asserts, ReleaseBuildsDoNotEvaluateTheCondition) {
    if (Assert::kEnabled) GTEST_SKIP() << "asserts are active in this build";
    int evaluated = 0;
    // Evaluating the condition would leave the counter at 1.
    ENGINE_ASSERT(++evaluated == 0, "compiled out");
    EXPECT_EQ(evaluated, 0);
}
