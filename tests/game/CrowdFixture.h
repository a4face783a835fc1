#pragma once
// A crowd from the real templates on a flat ground (tests/fixtures/crowd/CrowdScene.h), with fixed steps.
#include "../fixtures/crowd/CrowdScene.h"

#include "engine/scene/Content.h"

#include <gtest/gtest.h>

namespace test {

struct ContentRoot {
    ContentRoot() { engine::Content::SetRoot(POSSE_CONTENT_DIR); }
};

struct CrowdFixture : ::testing::Test, ContentRoot, fixtures::CrowdScene {
    /// Runs `steps` fixed steps (one frame each).
    void Steps(int steps) {
        for (int i = 0; i < steps; ++i) engine::World::Get().Tick(engine::Time::FixedDeltaTime());
    }
};

} // namespace test
