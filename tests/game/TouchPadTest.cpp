// The touch pad turns one held finger into a unit direction in two virtual axes.
#include "TouchSurfaceFixture.h"

#include "engine/services/VirtualAxes.h"

using namespace gameui;

namespace {

struct Pad : ::testing::Test {
    TouchSurface touch;
    TouchPad* pad = nullptr;

    // The touch surface creates the pad, so configure can only run after touch.Build. It has to
    // run before activation, because the pad registers its axes then, under the names and
    // selection it finds. The drag threshold of 10 is the limit that the offsets in the tests are
    // chosen around.
    void Build(std::function<void(TouchPad&)> configure = {}) {
        auto& root = SceneObject::CreateDormant("Root");
        touch.Build(root);
        pad = touch.pad;
        if (configure) configure(*pad);
        World::Get().Activate(root);
        PointerRouter::SetDragThreshold(10);
    }
    // Reads the default axis name, so a test that renames the axes has to look them up itself.
    static float H() { return VirtualAxes::Value("Horizontal"); }
    static float V() { return VirtualAxes::Value("Vertical"); }
};

struct DirectionCase {
    const char* name;
    float xSensitivity, ySensitivity;
    Vec2 finger; // the press is at (100, 100)
    float h, v;
};

TEST_F(Pad, TheAxesHoldTheUnitDirectionFromThePressPoint) {
    // Offsets are taken from (100, 100). The plain case gives (60, 80), whose length of 100 leaves
    // (0.6, 0.8). With sensitivities 2 and 1, the offset (30, 40) becomes (60, 40) with length
    // 72.11, hence 0.83205 and 0.5547. A component under 10 is zeroed before the length is taken,
    // so (5, 200) gives exactly (0, 1).
    const DirectionCase cases[] = {
        {"plain offset", 1, 1, {160, 180}, 0.6f, 0.8f},
        {"x below the threshold counts as 0", 1, 1, {105, 300}, 0, 1},
        {"y below the threshold counts as 0", 1, 1, {-200, 109}, -1, 0},
        {"exactly the threshold counts", 1, 1, {110, 100}, 1, 0},
        {"back at the press point", 1, 1, {100, 100}, 0, 0},
        {"sensitivities weigh the components", 2, 1, {130, 140}, 0.83205f, 0.5547f},
        {"length is discarded", 1, 1, {700, 900}, 0.6f, 0.8f},
    };
    Build();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pad->Xsensitivity = c.xSensitivity;
        pad->Ysensitivity = c.ySensitivity;
        PointerInput::Press(0, {100, 100});
        PointerInput::Move(0, {400, 400}); // far first, so every case is a real drag
        PointerInput::Move(0, c.finger);
        Frame();
        EXPECT_NEAR(H(), c.h, 1e-4f);
        EXPECT_NEAR(V(), c.v, 1e-4f);
        // All cases share one pad, so each must end its touch before the next one presses.
        PointerInput::Release(0, c.finger);
        Frame();
    }
}

TEST_F(Pad, OnlyHorizontalRegistersAndWritesOneAxis) {
    Build([](TouchPad& p) { p.axesToUse = TouchPad::AxisOption::OnlyHorizontal; });
    EXPECT_TRUE(VirtualAxes::Exists("Horizontal"));
    EXPECT_FALSE(VirtualAxes::Exists("Vertical"));
    PointerInput::Press(0, {100, 100});
    PointerInput::Move(0, {130, 140});
    Frame();
    // The offset is (30, 40) with length 50. The vertical part still counts towards the length
    // although no axis receives it, so the result is 30 / 50 = 0.6 and not 1.
    EXPECT_NEAR(H(), 0.6f, 1e-5f);
}

TEST_F(Pad, AxesUseTheConfiguredNamesAndComeAndGoWithTheControl) {
    Build([](TouchPad& p) {
        p.horizontalAxisName = "SteerX";
        p.verticalAxisName = "SteerY";
    });
    EXPECT_TRUE(VirtualAxes::Exists("SteerX"));
    EXPECT_TRUE(VirtualAxes::Exists("SteerY"));
    EXPECT_FALSE(VirtualAxes::Exists("Horizontal"));
    auto first = VirtualAxes::Find("SteerX");
    // Disabling removes both axes, and enabling registers them again under the same configured
    // names.
    pad->SetEnabled(false);
    EXPECT_FALSE(VirtualAxes::Exists("SteerX"));
    EXPECT_FALSE(VirtualAxes::Exists("SteerY"));
    pad->SetEnabled(true);
    ASSERT_TRUE(VirtualAxes::Exists("SteerX"));
    EXPECT_NE(VirtualAxes::Find("SteerX"), first); // a new axis object each time
}

TEST_F(Pad, ReleaseZeroesTheAxesBeforeUpListenersRunAndEventsCarryTheRecord) {
    Build();
    std::vector<std::string> seen;
    pad->onDown.Add([&](PointerData& d) { seen.push_back("down " + std::to_string(d.pointerId)); });
    pad->onDrag.Add([&](PointerData&) { seen.push_back("drag"); });
    // The axes are read inside the listener, so the recorded text shows their values at the moment
    // it runs, not after the frame.
    pad->onUp.Add([&](PointerData&) { seen.push_back("up H=" + std::to_string(H()) + " V=" + std::to_string(V())); });
    // A pointer id other than 0 shows that the event carries the id of the real touch and not a
    // default.
    PointerInput::Press(3, {100, 100});
    PointerInput::Move(3, {160, 180});
    Frame();
    EXPECT_NEAR(H(), 0.6f, 1e-5f);
    PointerInput::Release(3, {160, 180});
    Frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"down 3", "drag", "up H=0.000000 V=0.000000"}));
    EXPECT_FALSE(pad->Dragging());
    // An id of -1 means that no finger is being tracked.
    EXPECT_EQ(pad->TrackedId(), -1);
}

TEST_F(Pad, ASecondFingerIsIgnoredFromPressToRelease) {
    Build();
    int downs = 0, ups = 0;
    pad->onDown.Add([&](PointerData&) { ++downs; });
    pad->onUp.Add([&](PointerData&) { ++ups; });
    PointerInput::Press(0, {100, 100});
    PointerInput::Move(0, {100, 300});
    Frame();
    PointerInput::Press(1, {800, 800});
    // Had the pad adopted this finger, its offset of (-300, 0) would have turned the direction to
    // the left and moved the centre to (800, 800).
    PointerInput::Move(1, {500, 800});
    Frame();
    EXPECT_EQ(pad->TrackedId(), 0);
    EXPECT_EQ(pad->Center(), Vec3(100, 100, 0));
    EXPECT_NEAR(V(), 1, 1e-5f);
    PointerInput::Release(1, {500, 800});
    Frame();
    EXPECT_EQ(ups, 0);
    EXPECT_NEAR(V(), 1, 1e-5f); // the second finger's release does not zero the axes
    EXPECT_EQ(downs, 1);
    PointerInput::Release(0, {100, 300});
    Frame();
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(V(), 0);
}

TEST_F(Pad, SwipeFollowsTheMovementSinceThePreviousFrame) {
    Build([](TouchPad& p) { p.controlStyle = TouchPad::ControlStyle::Swipe; });
    PointerInput::Press(0, {300, 400});
    Frame();
    // The first reference is the position remembered from the previous touch: (0, 0) at first.
    EXPECT_NEAR(H(), 0.6f, 1e-5f);
    // The press at (300, 400) is measured from (0, 0), so the length is 500 and the direction
    // (0.6, 0.8).
    EXPECT_NEAR(V(), 0.8f, 1e-5f);
    PointerInput::Move(0, {300, 350});
    Frame();
    EXPECT_NEAR(H(), 0, 1e-5f);
    EXPECT_NEAR(V(), -1, 1e-5f);
    // No movement since the previous frame means a zero offset, so both axes return to 0 although
    // the finger is still down.
    Frame(); // a still finger
    EXPECT_EQ(H(), 0);
    EXPECT_EQ(V(), 0);
    PointerInput::Move(0, {303, 350}); // below the threshold
    Frame();
    EXPECT_EQ(H(), 0);
    PointerInput::Release(0, {303, 350});
    Frame();
    // The next touch starts from where the last one was seen, not from its own press point.
    PointerInput::Press(0, {303, 600});
    Frame();
    EXPECT_NEAR(H(), 0, 1e-5f);
    // The last touch was seen at (303, 350), so the offset is (0, 250). Measured from its own
    // press point it would be zero.
    EXPECT_NEAR(V(), 1, 1e-5f);
}

TEST_F(Pad, UpdateCenterMovesTheReferencePoint) {
    Build();
    PointerInput::Press(0, {100, 100});
    PointerInput::Move(0, {500, 500});
    Frame();
    // The finger stays at (500, 500) and sends no new event. The next frame alone recomputes the
    // offset as (0, 300), which turns the diagonal into straight up.
    pad->UpdateCenter({500, 200});
    Frame();
    EXPECT_NEAR(H(), 0, 1e-5f);
    EXPECT_NEAR(V(), 1, 1e-5f);
}

} // namespace
