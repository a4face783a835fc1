/*
 * Scripts pointer input against small scenes and compares the order of events that receivers log.
 * Press, Move, Release and Scroll queue input; the next world tick feeds it through PointerRouter,
 * which picks the topmost raycast target, walks up its parents to a receiver of the event's kind,
 * and calls the enabled receivers on that object. A test therefore queues its input, runs Frame or
 * Tap, and then reads the log. Pressed state stays with a pointer id until its release, so a new
 * press needs a released or unused id.
 */
#include "UiFixture.h"

#include <algorithm>

using namespace engine;
using namespace uitest;
using Log_ = std::vector<std::string>;

namespace {
constexpr int kMouse = PointerInput::kMouse;
}

TEST(PointerRouting, ATapDeliversDownUpAndClickToTheObjectUnderIt) {
    Log_ log;
    auto& canvas = MakeCanvas();
    auto& a = MakeBox(canvas, "A", 100, 100, 200, 200);
    Record(a, log, "A");
    Tap(0, {150, 150});
    // The finger counts as hovering only while it is down, so Enter comes just before Down and
    // Exit follows Click. PotentialDrag is sent at the press, before it is known whether the
    // pointer will move.
    EXPECT_EQ(log, (Log_{"A:Enter", "A:Down", "A:PotentialDrag", "A:Up", "A:Click", "A:Exit"}));
}

TEST(PointerRouting, ADragReleasedOverAnotherObjectEndsOnTheDragTargetAfterUpAndDrop) {
    Log_ log;
    auto& canvas = MakeCanvas();
    auto& pad = MakeBox(canvas, "Pad", 0, 0, 500, 500);
    auto& button = MakeBox(canvas, "Button", 600, 0, 200, 200);
    Record(pad, log, "Pad");
    Record(button, log, "Button");
    PointerInput::Press(0, {100, 100});
    PointerInput::Move(0, {300, 100});
    PointerInput::Move(0, {700, 100});
    PointerInput::Release(0, {700, 100});
    Frame();
    // The first move travels 200 pixels, past the threshold, so BeginDrag and Drag come from the
    // same move. The second updates hover before it sends Drag, which stays with Pad though the
    // pointer is over Button. Pad gets no Click, since the release is over another object.
    EXPECT_EQ(log, (Log_{"Pad:Enter", "Pad:Down", "Pad:PotentialDrag", "Pad:BeginDrag", "Pad:Drag", "Pad:Exit",
                         "Button:Enter", "Pad:Drag", "Pad:Up", "Button:Drop", "Pad:EndDrag", "Button:Exit"}));
}

TEST(PointerRouting, TheMouseHoversAndScrollsWithoutAPress) {
    Log_ log;
    auto& canvas = MakeCanvas();
    auto& a = MakeBox(canvas, "A", 0, 0, 100, 100);
    auto& child = MakeBox(a, "Child", 10, 10, 20, 20);
    Record(a, log, "A");
    Record(child, log, "Child");
    PointerInput::Move(kMouse, {50, 50});
    PointerInput::Move(kMouse, {15, 15});
    PointerInput::Scroll(kMouse, {0, 3});
    PointerInput::Move(kMouse, {50, 50});
    PointerInput::Move(kMouse, {500, 500});
    Frame();
    // Entering the child keeps the parent hovered; scrolling goes to the hovered child.
    EXPECT_EQ(log, (Log_{"A:Enter", "Child:Enter", "Child:Scroll", "Child:Exit", "A:Exit"}));
}

TEST(PointerRouting, EventsBubbleToTheFirstReceiverOfTheirKindAndReachEveryReceiverThere) {
    Log_ log;
    auto& canvas = MakeCanvas();
    auto& outer = MakeBox(canvas, "Outer", 0, 0, 400, 400);
    auto& middle = MakeGroup(outer, "Middle", 0, 0, 400, 400);
    auto& inner = MakeBox(middle, "Inner", 0, 0, 100, 100);
    // Middle has no graphic and cannot be hit itself; it gets events because Inner, its child, is
    // hit.
    auto& down = middle.Owner().AddComponent<Recorder>(); // enter/exit too, ignored below
    (void)down;
    Log_ ignored;
    down.log = &ignored;
    Record<PressRecorder>(outer, log, "Outer1");
    Record<PressRecorder>(outer, log, "Outer2");
    (void)inner;
    Tap(0, {50, 50});
    // Down stops at Middle (the first receiver of that kind up from Inner); its click too.
    EXPECT_EQ(log, Log_{});
    EXPECT_EQ(ignored, (Log_{":Enter", ":Down", ":PotentialDrag", ":Up", ":Click", ":Exit"}));
}

TEST(PointerRouting, BubblingSkipsDisabledReceiversAndReachesEveryEnabledOneOnTheObject) {
    Log_ log;
    auto& canvas = MakeCanvas();
    auto& outer = MakeBox(canvas, "Outer", 0, 0, 400, 400);
    auto& inner = MakeBox(outer, "Inner", 0, 0, 100, 100);
    // A disabled receiver does not count as a stop, so the press passes on to Outer.
    Record<PressRecorder>(inner, log, "Inner").SetEnabled(false);
    Record<PressRecorder>(outer, log, "Outer1");
    Record<PressRecorder>(outer, log, "Outer2");
    Tap(0, {50, 50});
    // Both receivers get Down before either gets Click, as one event goes to the whole object
    // before the next is sent.
    EXPECT_EQ(log, (Log_{"Outer1:Down", "Outer2:Down", "Outer1:Click", "Outer2:Click"}));
}

TEST(PointerRouting, EveryReceiverOnACrowdedObjectGetsTheEvent) {
    Log_ log;
    auto& canvas = MakeCanvas();
    auto& box = MakeBox(canvas, "Box", 0, 0, 100, 100);
    constexpr int kReceivers = 40; // well past the router's fixed list
    for (int i = 0; i < kReceivers; ++i) Record<PressRecorder>(box, log, "R");
    Tap(0, {50, 50});
    EXPECT_EQ(std::count(log.begin(), log.end(), "R:Down"), kReceivers);
    EXPECT_EQ(std::count(log.begin(), log.end(), "R:Click"), kReceivers);
}

namespace {
struct TopmostCase {
    const char* name;
    // Changes the scene after both boxes and their receivers exist, so a case describes just its
    // difference from two overlapping boxes with Above on top.
    void (*arrange)(Image& below, Image& above, Canvas& aboveCanvas);
    const char* expected; // label of the receiver that gets the press, "" for none
};
} // namespace

class Topmost : public testing::TestWithParam<TopmostCase> {};

TEST_P(Topmost, PressGoesToTheTopmostTargetThatIsShown) {
    Log_ log;
    auto& lowCanvas = MakeCanvas("Low", 0);
    // Equal sorting orders leave creation order to decide, so this later canvas is on top until a
    // case changes it.
    auto& highCanvas = MakeCanvas("High", 0);
    auto& below = MakeBox(lowCanvas, "Below", 0, 0, 100, 100);
    auto& above = MakeBox(highCanvas, "Above", 0, 0, 100, 100);
    Record<PressRecorder>(below, log, "Below");
    Record<PressRecorder>(above, log, "Above");
    GetParam().arrange(below, above, highCanvas);
    PointerInput::Press(0, {50, 50});
    Frame();
    Log_ expected;
    if (*GetParam().expected) expected.push_back(std::string(GetParam().expected) + ":Down");
    EXPECT_EQ(log, expected);
}

// Hiding or untargeting Above lets the press through to Below, but disabling just its receiver
// does not: Above is still hit, and bubbling climbs its own parents, not to the box behind.
INSTANTIATE_TEST_SUITE_P(
    Cases, Topmost,
    testing::Values(
        TopmostCase{"LaterCanvasOfEqualOrder", [](Image&, Image&, Canvas&) {}, "Above"},
        TopmostCase{"HigherSortOrderWins", [](Image& below, Image&, Canvas&) { below.GetCanvas()->SetSortingOrder(5); },
                    "Below"},
        TopmostCase{"DisabledCanvasDoesNotBlock", [](Image&, Image&, Canvas& c) { c.SetEnabled(false); }, "Below"},
        TopmostCase{"InactiveObjectDoesNotBlock", [](Image&, Image& a, Canvas&) { a.Owner().SetActive(false); },
                    "Below"},
        TopmostCase{"DisabledGraphicDoesNotBlock", [](Image&, Image& a, Canvas&) { a.SetEnabled(false); }, "Below"},
        TopmostCase{"NonTargetDoesNotBlock", [](Image&, Image& a, Canvas&) { a.SetRaycastTarget(false); }, "Below"},
        TopmostCase{"TargetWithoutReceiverStillBlocks",
                    [](Image&, Image& a, Canvas&) { a.GetComponent<PressRecorder>()->SetEnabled(false); }, ""},
        TopmostCase{"NestedDisabledCanvasHidesItsGraphics",
                    [](Image&, Image& a, Canvas&) {
                        auto& nested = a.Owner().AddComponent<Canvas>();
                        nested.SetEnabled(false);
                    },
                    "Below"},
        TopmostCase{"NestedCanvasSortingOnItsOwnGoesBelow",
                    [](Image&, Image& a, Canvas&) {
                        auto& nested = a.Owner().AddComponent<Canvas>();
                        // With its own sorting, -1 puts this canvas's graphics below the Low
                        // canvas at 0; the High canvas around it no longer decides.
                        nested.overrideSorting = true;
                        nested.SetSortingOrder(-1);
                    },
                    "Below"}),
    [](const testing::TestParamInfo<TopmostCase>& i) { return std::string(i.param.name); });

TEST(PointerRouting, LaterSiblingsAndChildrenAreOnTop) {
    Log_ log;
    auto& canvas = MakeCanvas();
    auto& first = MakeBox(canvas, "First", 0, 0, 100, 100);
    auto& second = MakeBox(canvas, "Second", 50, 0, 100, 100);
    // Covers x 60 to 80 and y 0 to 20 of First, inside the strip from 50 to 100 where Second
    // overlaps.
    auto& child = MakeBox(first, "Child", 60, 0, 20, 20);
    Record<PressRecorder>(first, log, "First");
    Record<PressRecorder>(second, log, "Second");
    Record<PressRecorder>(child, log, "Child");
    PointerInput::Press(0, {70, 50}); // first and second overlap: second is later
    PointerInput::Press(1, {65, 10}); // the child of first is still under second
    PointerInput::Press(2, {10, 10});
    Frame();
    EXPECT_EQ(log, (Log_{"Second:Down", "Second:Down", "First:Down"}));
    // Moves First with its whole subtree above Second, so the same two points now hit First and
    // Child.
    first.GetTransform().SetAsLastSibling();
    PointerInput::Release(0, {70, 50});
    // Fingers 1 and 2 are still down, so the new presses take ids 3 and 4.
    PointerInput::Press(3, {70, 50});
    PointerInput::Press(4, {65, 10});
    Frame();
    EXPECT_EQ(log.back(), "Child:Down");
    EXPECT_EQ(log[log.size() - 2], "First:Down");
}

namespace {
struct ThresholdCase {
    int threshold;
    float distance;
    bool drags;
};
} // namespace

class DragThreshold : public testing::TestWithParam<ThresholdCase> {};

TEST_P(DragThreshold, DraggingBeginsOnceThePointerIsThresholdPixelsFromThePress) {
    Log_ log;
    auto& canvas = MakeCanvas();
    auto& pad = MakeBox(canvas, "Pad", 0, 0, 500, 500);
    Record(pad, log, "Pad");
    PointerRouter::SetDragThreshold(GetParam().threshold);
    PointerInput::Press(0, {100, 100});
    // 0.6 and 0.8 form a unit vector, so the pointer moves by the given distance: 10 becomes (6,
    // 8), whose length is 10. Measuring along one axis alone would miss the threshold here.
    PointerInput::Move(0, {100 + GetParam().distance * 0.6f, 100 + GetParam().distance * 0.8f});
    Frame();
    bool began = std::find(log.begin(), log.end(), "Pad:BeginDrag") != log.end();
    EXPECT_EQ(began, GetParam().drags);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Pad:Drag"), GetParam().drags ? 1 : 0);
    EXPECT_EQ(PointerRouter::Pressed(0)->dragging, GetParam().drags);
}

// The limit is inclusive: 10 pixels starts a drag at threshold 10 and 9.9 does not. With threshold
// 0 half a pixel is enough.
INSTANTIATE_TEST_SUITE_P(Cases, DragThreshold,
                         testing::Values(ThresholdCase{10, 9.9f, false}, ThresholdCase{10, 10, true},
                                         ThresholdCase{10, 25, true}, ThresholdCase{0, 0.5f, true},
                                         ThresholdCase{30, 29, false}));

// Reads the value without setting it, so a threshold left over from an earlier test in the same
// process would show here.
TEST(PointerRouting, DefaultDragThresholdIsTenPixels) { EXPECT_EQ(PointerRouter::DragThreshold(), 10); }

TEST(PointerRouting, TwoFingersAreRoutedIndependently) {
    Log_ log;
    auto& canvas = MakeCanvas();
    auto& left = MakeBox(canvas, "Left", 0, 0, 400, 400);
    auto& right = MakeBox(canvas, "Right", 500, 0, 400, 400);
    auto& l = Record(left, log, "L");
    auto& r = Record(right, log, "R");
    PointerInput::Press(0, {100, 100});
    PointerInput::Press(1, {600, 100});
    PointerInput::Move(0, {200, 100});
    PointerInput::Release(1, {600, 100});
    Frame();
    // Events of both fingers appear in the order queued. Finger 0 moves 100 pixels and drags,
    // while finger 1 lifts where it landed and clicks.
    EXPECT_EQ(log, (Log_{"L:Enter", "L:Down", "L:PotentialDrag", "R:Enter", "R:Down", "R:PotentialDrag", "L:BeginDrag",
                         "L:Drag", "R:Up", "R:Click", "R:Exit"}));
    EXPECT_EQ(l.lastPointer, 0);
    EXPECT_EQ(r.lastPointer, 1);
    ASSERT_NE(PointerRouter::Pressed(0), nullptr);
    EXPECT_EQ(PointerRouter::Pressed(0)->position, Vec2(200, 100));
    EXPECT_EQ(PointerRouter::Pressed(1), nullptr);
    // A second press of a finger that is already down is ignored.
    log.clear();
    // The point lies in Right, so an accepted press would show up there as events.
    PointerInput::Press(0, {600, 100});
    Frame();
    EXPECT_EQ(log, Log_{});
}

TEST(PointerRouting, ReleaseOverAnotherObjectGoesUpToThePressTargetWithoutClick) {
    Log_ log;
    auto& canvas = MakeCanvas();
    auto& a = MakeBox(canvas, "A", 0, 0, 100, 100);
    auto& b = MakeBox(canvas, "B", 200, 0, 100, 100);
    Record<PressRecorder>(a, log, "A");
    Record<PressRecorder>(b, log, "B");
    // PressRecorder does not take Up, so a full Recorder beside it is needed to see that event.
    auto& up = a.Owner().AddComponent<Recorder>();
    Log_ upLog;
    up.log = &upLog;
    PointerInput::Press(0, {50, 50});
    PointerInput::Release(0, {250, 50});
    Frame();
    EXPECT_EQ(log, Log_{"A:Down"});
    EXPECT_NE(std::find(upLog.begin(), upLog.end(), ":Up"), upLog.end());
    EXPECT_EQ(std::find(upLog.begin(), upLog.end(), ":Click"), upLog.end());
}

namespace {
// Disables itself (or destroys itself) the first time it is pressed.
struct OneShot : Component, PointerDownReceiver {
    std::vector<std::string>* log = nullptr;
    std::string label;
    bool destroy = false;
    // Changes its own component while the router is still going through the receivers of the
    // object, which must not upset the ones after it.
    void OnPointerDown(PointerData&) override {
        log->push_back(label);
        if (destroy)
            World::Get().Destroy(*this);
        else
            SetEnabled(false);
    }
};
// Disables a sibling receiver before it is reached.
struct Disabler : Component, PointerDownReceiver {
    // Must be set before the press, as OnPointerDown uses it unchecked.
    Component* victim = nullptr;
    std::vector<std::string>* log = nullptr;
    void OnPointerDown(PointerData&) override {
        log->push_back("disabler");
        victim->SetEnabled(false);
    }
};
} // namespace

TEST(PointerRouting, AReceiverThatRemovesItselfWhileCalledMissesOnlyLaterEvents) {
    Log_ log;
    auto& canvas = MakeCanvas();
    auto& a = MakeBox(canvas, "A", 0, 0, 100, 100);
    auto& once = a.Owner().AddComponent<OneShot>();
    once.log = &log;
    once.label = "disables";
    auto& gone = a.Owner().AddComponent<OneShot>();
    gone.log = &log;
    gone.label = "destroys";
    gone.destroy = true;
    Record<PressRecorder>(a, log, "stays");
    Tap(0, {50, 50});
    Tap(0, {50, 50});
    EXPECT_EQ(log, (Log_{"disables", "destroys", "stays:Down", "stays:Click", "stays:Down", "stays:Click"}));
}

TEST(PointerRouting, AReceiverDisabledByAnEarlierOneOnTheSameObjectIsNotCalled) {
    Log_ log;
    auto& canvas = MakeCanvas();
    auto& a = MakeBox(canvas, "A", 0, 0, 100, 100);
    // Added before the victim so that it is called first; the router has to test the enabled state
    // at each call, not just when it gathers receivers.
    auto& d = a.Owner().AddComponent<Disabler>();
    auto& victim = Record<PressRecorder>(a, log, "victim");
    d.victim = &victim;
    d.log = &log;
    PointerInput::Press(0, {50, 50});
    Frame();
    EXPECT_EQ(log, Log_{"disabler"});
}

TEST(PointerRouting, AThrowingReceiverIsLoggedAndTheOthersStillGetTheEvent) {
    struct Thrower : Component, PointerDownReceiver {
        void OnPointerDown(PointerData&) override { throw std::runtime_error("boom"); }
    };
    Log_ log;
    LogCapture capture;
    auto& canvas = MakeCanvas();
    auto& a = MakeBox(canvas, "A", 0, 0, 100, 100);
    a.Owner().AddComponent<Thrower>();
    Record<PressRecorder>(a, log, "after");
    PointerInput::Press(0, {50, 50});
    Frame();
    EXPECT_EQ(log, Log_{"after:Down"});
    // The exception ends inside the tick: Frame returns normally, and the message is logged once
    // as an error.
    EXPECT_EQ(capture.Count(LogLevel::Error, "boom"), 1);
}

namespace {
// Keeps the record of its press, as a touch pad does, and reads it later.
struct Keeper : Component, PointerDownReceiver, PointerUpReceiver {
    std::shared_ptr<PointerData> kept;
    bool dropOnUp = false;
    // shared_from_this needs the record to be owned by a shared_ptr already; it makes Keeper a
    // co-owner, so the record outlives its press.
    void OnPointerDown(PointerData& d) override { kept = d.shared_from_this(); }
    void OnPointerUp(PointerData&) override {
        if (dropOnUp) kept.reset();
    }
};
} // namespace

TEST(PointerRouting, AKeptRecordFollowsThePointerAndIsNotReusedWhileKept) {
    auto& canvas = MakeCanvas();
    auto& a = MakeBox(canvas, "A", 0, 0, 500, 500);
    auto& keeper = a.Owner().AddComponent<Keeper>();
    PointerInput::Press(0, {100, 100});
    Frame();
    ASSERT_TRUE(keeper.kept);
    // A second owner, needed because the next press overwrites keeper.kept.
    std::shared_ptr<PointerData> first = keeper.kept;
    PointerInput::Move(0, {130, 140});
    Frame();
    EXPECT_EQ(first->position, Vec2(130, 140));
    // Measured from the previous position: 130 - 100 = 30 and 140 - 100 = 40.
    EXPECT_EQ(first->delta, Vec2(30, 40));
    EXPECT_EQ(first->pressPosition, Vec2(100, 100));
    PointerInput::Release(0, {130, 140});
    PointerInput::Press(0, {10, 10});
    Frame();
    EXPECT_NE(keeper.kept, first); // a new record for the new press
    // The old record stays at its release point and does not pick up the new press at (10, 10).
    EXPECT_EQ(first->position, Vec2(130, 140));
    EXPECT_FALSE(first->pressed);
}

TEST(PointerRouting, PrimaryPressIsSeenOnlyInTheFrameItHappened) {
    struct Sampler : Component {
        std::vector<bool> seen;
        // Sampled during the frame, once per tick, so seen has one entry per Frame call.
        void OnFrame() override { seen.push_back(PointerInput::PrimaryPressedThisFrame()); }
    };
    auto& s = SceneObject::Create("S").AddComponent<Sampler>();
    Frame();
    PointerInput::Press(kMouse, {10, 10});
    Frame();
    Frame();
    PointerInput::Release(kMouse, {10, 10});
    PointerInput::Press(kMouse, {10, 10}, PointerButton::Right);
    Frame();
    PointerInput::Release(kMouse, {10, 10});
    PointerInput::Press(3, {10, 10}); // a first finger
    Frame();
    PointerInput::Press(4, {10, 10}); // a second finger
    Frame();
    // Frame by frame: nothing, mouse press, mouse still held, right button, first finger, second
    // finger. Only the default mouse press and the first finger count as primary.
    EXPECT_EQ(s.seen, (std::vector<bool>{false, true, false, false, true, false}));
    // Finger 3 was never released.
    EXPECT_TRUE(PointerInput::PrimaryHeld());
}
