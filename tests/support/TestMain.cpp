// Test entry point shared by every test executable: resets process-wide state after each test so
// that no test depends on another's leftovers.
#include "engine/core/ResetRegistry.h"
#include "engine/platform/SanitizerDefaults.h"

#include <gtest/gtest.h>

namespace {
class ResetListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { engine::ResetRegistry::ResetAll(); }
    void OnTestEnd(const testing::TestInfo&) override { engine::ResetRegistry::ResetAll(); }
};
} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new ResetListener);
    return RUN_ALL_TESTS();
}
