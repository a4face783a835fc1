// The joystick picture follows the main touch pad: shown under the finger, the knob clamped to the
// ring, hidden on release. The input label prints the drag; the invisible graphic only takes hits.
#include "TouchSurfaceFixture.h"

#include "Runtime/IntefaceSystem/InputLabel.h"
#include "Runtime/IntefaceSystem/JoystickBaseController.h"
#include "Runtime/IntefaceSystem/JoystickController.h"

using namespace gameui;
using Ostrane::Runtime::IntefaceSystem::InputLabel;
using Ostrane::Runtime::IntefaceSystem::JoystickBaseController;
using Ostrane::Runtime::IntefaceSystem::JoystickController;

namespace {

// Holds the touch surface with the two joystick parts laid over it. The pointers stay null until
// Build runs, so each test calls Build before it touches the ring or the knob.
struct Joystick : ::testing::Test {
    TouchSurface touch;
    JoystickBaseController* ring = nullptr;
    JoystickController* knob = nullptr;

    /// A ring of `ringHeight` units and a knob on a canvas above the touch area (neither is a
    /// pointer target, so touches reach the pad under them).
    void Build(float ringHeight = 200, float scale = 1) {
        auto& root = SceneObject::CreateDormant("Root");
        touch.Build(root);
        auto& canvas = AddCanvas(root, "JoystickCanvas", 5);
        canvas.scaleFactor = scale;
        auto& r = Child(canvas.Owner(), "Ring");
        AddRect(r, 0, 0, ringHeight, ringHeight).SetPivot({0.5f, 0.5f});
        r.AddComponent<Image>().SetRaycastTarget(false);
        ring = &r.AddComponent<JoystickBaseController>();
        auto& k = Child(r, "Knob");
        // Placed 40 units off the ring's centre on purpose: a later anchored position of (0, 0)
        // can then only come from the knob's own start code.
        AddRect(k, 40, 40, 60, 60).SetPivot({0.5f, 0.5f});
        k.AddComponent<Image>().SetRaycastTarget(false);
        knob = &k.AddComponent<JoystickController>();
        // Wired while the tree is still dormant, so the knob already has its ring when its start
        // code runs in the first Frame.
        knob->joysticBase = ring;
        World::Get().Activate(root);
        // The shortest first move in these tests is 50 units, well past this threshold, so every
        // such move counts as a drag.
        PointerRouter::SetDragThreshold(10);
        Frame(); // start: the ring takes its radius, the knob subscribes
    }
    // Hiding is judged by the renderer's alpha, 0 or 1. The objects themselves stay in place and
    // keep a position that can be checked while they are invisible.
    float RingAlpha() const { return ring->Owner().GetComponent<CanvasRenderer>()->GetAlpha(); }
    float KnobAlpha() const { return knob->Owner().GetComponent<CanvasRenderer>()->GetAlpha(); }
    Vec3 KnobAt() const { return knob->GetTransform().Position(); }
};

// Compares each axis within a thousandth of a unit, because a clamped knob position is calculated
// and may carry a rounding error.
void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

TEST_F(Joystick, HiddenUntilAPressThenBothAppearUnderTheFinger) {
    Build();
    EXPECT_EQ(RingAlpha(), 0);
    EXPECT_EQ(KnobAlpha(), 0);
    // Build put the knob at (40, 40), so this shows that start moved it to the ring's centre
    // before any touch.
    EXPECT_EQ(knob->Owner().GetComponent<RectTransform>()->AnchoredPosition(), Vec2(0, 0));
    PointerInput::Press(0, {300, 400});
    Frame();
    EXPECT_EQ(RingAlpha(), 1);
    EXPECT_EQ(KnobAlpha(), 1);
    EXPECT_EQ(knob->joystickCenter, Vec2(300, 400));
    ExpectNear(ring->Position(), {300, 400, 0});
    ExpectNear(KnobAt(), {300, 400, 0});
}

// One finger position and the world position where the knob must end up for it.
struct DragCase {
    const char* name;
    Vec2 finger; // the press is at (300, 400), the radius 100
    Vec3 knob;
};

TEST_F(Joystick, TheKnobFollowsTheFingerInsideTheRingAndStaysOnItsEdgeBeyond) {
    Build();
    // Half the ring's height of 200; the squared radius is then 100 * 100.
    EXPECT_FLOAT_EQ(ring->Radius(), 100);
    EXPECT_FLOAT_EQ(ring->SqrRadius(), 10000);
    // The finger at (600, 800) is (300, 400) from the press, a length of 500. Cut to the radius of
    // 100 this is (60, 80), which puts the knob at (360, 480). The row before it has that same
    // offset without clamping, so the edge itself counts as inside.
    const DragCase cases[] = {
        {"inside", {350, 430}, {350, 430, 0}},
        {"exactly the radius", {360, 480}, {360, 480, 0}},
        {"beyond, diagonal", {600, 800}, {360, 480, 0}},
        {"straight down", {300, 0}, {300, 300, 0}},
        {"straight left (angle pi)", {0, 400}, {200, 400, 0}},
        {"straight up", {300, 1500}, {300, 500, 0}},
    };
    PointerInput::Press(0, {300, 400});
    Frame();
    // The touch is not released between rows. Each row therefore also shows that the knob is
    // placed from the press point and the current finger, not from where the last row left it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PointerInput::Move(0, c.finger);
        Frame();
        ExpectNear(KnobAt(), c.knob);
    }
    ExpectNear(ring->Position(), {300, 400, 0}); // the ring stays where the touch went down
}

TEST_F(Joystick, ReleaseHidesBothAndTheNextPressMovesThemBeforeAnyDrag) {
    Build();
    PointerInput::Press(0, {300, 400});
    PointerInput::Move(0, {300, 450});
    PointerInput::Release(0, {300, 450});
    // The press, the move and the release are all queued before this one frame, which must handle
    // them in order: the drag takes the knob to (300, 450) and only then are both parts hidden.
    Frame();
    EXPECT_EQ(RingAlpha(), 0);
    EXPECT_EQ(KnobAlpha(), 0);
    ExpectNear(KnobAt(), {300, 450, 0}); // left where it was
    // No move follows this press, so the press alone has to bring the knob back from its old
    // place.
    PointerInput::Press(0, {700, 1200});
    Frame();
    EXPECT_EQ(RingAlpha(), 1);
    ExpectNear(ring->Position(), {700, 1200, 0});
    ExpectNear(KnobAt(), {700, 1200, 0});
}

TEST_F(Joystick, ARingOfZeroHeightKeepsTheKnobAtTheCentre) {
    Build(/*ringHeight=*/0);
    EXPECT_EQ(ring->Radius(), 0);
    PointerInput::Press(0, {300, 400});
    PointerInput::Move(0, {500, 300});
    Frame();
    // With a radius of 0 the offset (200, -100) is cut to nothing. A division by zero length or
    // radius that gave NaN would fail here too, since NaN is not near any number.
    ExpectNear(KnobAt(), {300, 400, 0});
}

TEST_F(Joystick, TheRadiusIsInScreenPixelsThroughTheRootCanvasScale) {
    Build(/*ringHeight=*/200, /*scale=*/2);
    // Half of the 200 units of height, times the scale of 2, gives 200 pixels; its square is
    // 40000.
    EXPECT_FLOAT_EQ(ring->Radius(), 200);
    EXPECT_FLOAT_EQ(ring->SqrRadius(), 40000);
}

TEST_F(Joystick, CullHidesAndShowsTheRing) {
    Build();
    // The ring starts at alpha 0 and no touch is made, so the change to 1 comes from this call
    // alone. The argument true means hidden, false means shown.
    ring->Cull(false);
    EXPECT_EQ(RingAlpha(), 1);
    ring->Cull(true);
    EXPECT_EQ(RingAlpha(), 0);
}

TEST(InputLabels, ShowPositionThenMovementOfEachDrag) {
    TouchSurface touch;
    auto& root = SceneObject::CreateDormant("Root");
    touch.Build(root);
    auto& o = Child(touch.canvas->Owner(), "Label");
    AddRect(o, 0, 0, 400, 100);
    auto& text = o.AddComponent<Text>();
    // The label lies on the touch canvas itself, so its text must not be a pointer target, or it
    // could take the press meant for the pad.
    text.SetRaycastTarget(false);
    auto& label = o.AddComponent<InputLabel>();
    label.inputLabel = &text;
    World::Get().Activate(root);
    Frame();
    PointerInput::Press(0, {100, 100});
    PointerInput::Move(0, {112.25f, 104.5f});
    Frame();
    // The first line is the finger and the second is its move from (100, 100), here (12.25, 4.5).
    // One decimal is printed, and the exact half 12.25 goes up to 12.3, where rounding to even
    // would give 12.2.
    EXPECT_EQ(text.GetText(), "(112.3, 104.5)\n(12.3, 4.5)");
}

TEST(InvisibleGraphics, DrawNothingButTakePointerHits) {
    TouchSurface touch;
    auto& root = SceneObject::CreateDormant("Root");
    touch.Build(root);
    World::Get().Activate(root);
    EXPECT_TRUE(touch.area->Mesh().vertices.empty());
    touch.area->SetColor(Color{1, 0, 0, 1}); // would ask a drawing graphic for a rebuild
    EXPECT_FALSE(touch.area->VerticesDirty());
    PointerHit hit;
    // An empty mesh must not take the graphic out of hit testing: a point near the edge of the
    // surface still finds it.
    ASSERT_TRUE(PointerRouter::Raycast({10, 1900}, hit));
    EXPECT_EQ(hit.graphic.Get(), touch.area);
}

} // namespace
