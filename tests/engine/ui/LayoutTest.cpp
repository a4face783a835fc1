/*
 * Checks where rectangles end up in pixels and which graphics become quads. The layout tests build
 * a canvas with anchored children and compare corners, rects and hit tests with sums done by hand.
 * The draw list tests turn such canvases into vertices and commands, and the last one submits them
 * to the 2D quad list. The screen size is global state, so the expected corners depend on the size
 * in force when layout runs.
 */
#include "UiFixture.h"

#include "engine/graphics/Screen.h"

using namespace engine;
using namespace uitest;

namespace {
struct ScaleCase {
    int width, height;
    float match;
    float expected;
};
} // namespace

class CanvasScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(CanvasScale, TheRootCanvasScalesFromItsReferenceResolution) {
    Screen::SetSize(GetParam().width, GetParam().height);
    auto& o = SceneObject::Create("Canvas");
    // Left in its default scale mode, since MakeCanvas switches to constant pixel size with one
    // pixel per unit.
    auto& canvas = o.AddComponent<Canvas>();
    canvas.referenceResolution = {1080, 1920};
    canvas.matchWidthOrHeight = GetParam().match;
    canvas.UpdateLayout();
    EXPECT_NEAR(canvas.ScaleFactor(), GetParam().expected, 1e-4f);
    // The root rectangle covers the screen in pixels.
    Vec3 corners[4];
    o.GetComponent<RectTransform>()->GetWorldCorners(corners);
    EXPECT_NEAR(corners[0].x, 0, 1e-3f);
    EXPECT_NEAR(corners[0].y, 0, 1e-3f);
    EXPECT_NEAR(corners[2].x, GetParam().width, 1e-2f);
    EXPECT_NEAR(corners[2].y, GetParam().height, 1e-2f);
}

// At 540 x 1920 the width ratio is 0.5 and the height ratio 1, so match 0 gives 0.5, match 1 gives
// 1 and match 0.5 gives sqrt(0.5 * 1) = 0.7071. The 2160 case shows that a doubled width has no
// effect at match 1.
INSTANTIATE_TEST_SUITE_P(Cases, CanvasScale,
                         testing::Values(ScaleCase{1080, 1920, 0, 1}, ScaleCase{540, 960, 0, 0.5f},
                                         ScaleCase{540, 1920, 0, 0.5f}, ScaleCase{540, 1920, 1, 1},
                                         ScaleCase{540, 1920, 0.5f, 0.70710678f}, ScaleCase{2160, 1920, 1, 1}));

TEST(RectTransforms, TheRectFollowsAnchorsPivotAndSize) {
    auto& canvas = MakeCanvas();
    auto& o = SceneObject::Create("Bar");
    o.GetTransform().SetParent(&canvas.GetTransform(), false);
    auto& rt = o.AddComponent<RectTransform>();
    // Stretched across the top quarter, 20 units inset on each side.
    rt.SetAnchorMin({0, 0.75f});
    rt.SetAnchorMax({1, 1});
    rt.SetSizeDelta({-40, 0});
    rt.SetPivot({0.5f, 1});
    rt.SetAnchoredPosition({0, -10});
    // On a 1080 x 1920 canvas the width is 1080 - 40 = 1040 and the height a quarter of 1920, or
    // 480. GetRect is relative to the pivot at top centre, so x starts at -520 and y at -480.
    EXPECT_EQ(rt.GetRect(), (Rect{-520, -480, 1040, 480}));
    Vec3 c[4];
    rt.GetWorldCorners(c);
    EXPECT_NEAR(c[0].x, 20, 1e-3f);
    EXPECT_NEAR(c[2].x, 1060, 1e-3f);
    EXPECT_NEAR(c[2].y, 1910, 1e-3f);
    EXPECT_TRUE(rt.ContainsScreenPoint({540, 1800}));
    EXPECT_FALSE(rt.ContainsScreenPoint({10, 1800}));

    // A new screen size moves and stretches it at the next layout.
    Screen::SetSize(1000, 1000);
    // The hit itself does not matter; the raycast is called because it brings layout up to date
    // with the new screen size.
    PointerHit ignored;
    PointerRouter::Raycast({0, 0}, ignored);
    rt.GetWorldCorners(c);
    EXPECT_NEAR(c[2].x, 980, 1e-3f);
    EXPECT_NEAR(c[2].y, 990, 1e-3f);
}

TEST(RectTransforms, AWorldPositionWrittenInPixelsBecomesTheAnchoredPosition) {
    auto& canvas = MakeCanvas();
    auto& knob = MakeBox(canvas, "Knob", 0, 0, 50, 50);
    // Anchors and pivot are at the bottom-left and the scale is 1, so the pixel position and the
    // anchored position are the same numbers.
    knob.GetTransform().SetPosition({300, 400, 0});
    auto* rt = knob.GetRectTransform();
    EXPECT_EQ(rt->AnchoredPosition(), Vec2(300, 400));
    EXPECT_TRUE(rt->ContainsScreenPoint({320, 420}));
    // And survives the next layout.
    PointerHit hit;
    EXPECT_TRUE(PointerRouter::Raycast({320, 420}, hit));
    EXPECT_EQ(hit.graphic.Get(), &knob);
    EXPECT_EQ(knob.GetTransform().Position(), Vec3(300, 400, 0));
}

TEST(RectTransforms, AScaledCanvasTurnsCanvasUnitsIntoPixels) {
    Screen::SetSize(540, 960);
    auto& o = SceneObject::Create("Canvas");
    auto& canvas = o.AddComponent<Canvas>(); // reference 1080 x 1920: scale 0.5
    auto& ring = MakeBox(canvas, "Ring", 100, 100, 200, 200);
    Vec3 c[4];
    ring.GetRectTransform()->GetWorldCorners(c);
    EXPECT_NEAR(c[0].x, 50, 1e-3f);
    EXPECT_NEAR(c[2].y, 150, 1e-3f);
    EXPECT_FLOAT_EQ(ring.GetCanvas()->ScaleFactor() * ring.GetRectTransform()->GetRect().height * 0.5f, 50);
}

namespace {
// Draws nothing, asks for no redraw, and still takes pointer hits.
struct HitArea : Graphic {
    // Overriding with nothing keeps the dirty flag from being set, which the test reads back
    // through VerticesDirty.
    void SetVerticesDirty() override {}
    void SetMaterialDirty() override {}
    // An empty mesh gives the draw list no command, yet raycasts go by the rectangle and still
    // find it.
    void OnPopulateMesh(UiMesh& mesh) override { mesh.Clear(); }
};
} // namespace

TEST(DrawList, GraphicsDrawBottomFirstWithTintAndAlphaAndHiddenOnesAreLeftOut) {
    auto& back = MakeCanvas("Back", 0);
    auto& front = MakeCanvas("Front", 2);
    auto& top = MakeBox(front, "Top", 0, 0, 10, 10);
    auto& bottom = MakeBox(back, "Bottom", 0, 0, 100, 50);
    auto& faded = MakeBox(back, "Faded", 0, 0, 100, 50);
    auto& area = MakeBox<HitArea>(back, "Area", 0, 0, 500, 500);
    bottom.SetColor({1, 0, 0, 1});
    bottom.GetCanvasRenderer()->SetAlpha(0.5f);
    faded.GetCanvasRenderer()->SetAlpha(0);
    UiDrawList list;
    BuildUiDrawList(list);
    // Faded is dropped for its zero alpha and Area for its empty mesh. Bottom comes before Top
    // although it was created later, because its canvas has the lower sorting order.
    ASSERT_EQ(list.commands.size(), 2u);
    EXPECT_EQ(list.commands[0].graphic, &bottom);
    EXPECT_EQ(list.commands[1].graphic, &top);
    EXPECT_EQ(list.commands[0].screenRect, (Rect{0, 0, 100, 50}));
    ASSERT_EQ(list.vertices.size(), 8u);
    EXPECT_EQ(list.vertices[0].position, Vec2(0, 0));
    EXPECT_EQ(list.vertices[2].position, Vec2(100, 50));
    EXPECT_EQ(list.vertices[0].color, Color(1, 0, 0, 0.5f));
    EXPECT_EQ(list.commands[0].texture, nullptr);

    PointerHit hit;
    ASSERT_TRUE(PointerRouter::Raycast({200, 200}, hit));
    EXPECT_EQ(hit.graphic.Get(), &area);
    // Its replaced steps never ask for a rebuild; an ordinary graphic's do.
    area.SetColor({1, 0, 0, 1});
    EXPECT_FALSE(area.VerticesDirty());
    bottom.SetColor({0, 1, 0, 1});
    EXPECT_TRUE(bottom.VerticesDirty());

    front.SetEnabled(false);
    // Reusing the list must replace its contents; appending would leave more than one command.
    BuildUiDrawList(list);
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].graphic, &bottom);
}

TEST(DrawList, ARenderFrameSubmitsTheQuadsToThe2DList) {
    auto& canvas = MakeCanvas();
    MakeBox(canvas, "A", 0, 0, 10, 10);
    MakeBox(canvas, "B", 20, 0, 10, 10);
    Draw2D::Current().Clear();
    // The render phase submits; the list is emptied once a frame is drawn, so read it inside.
    UiDrawList list;
    BuildUiDrawList(list);
    SubmitUiDrawList(list);
    const auto& quads = Draw2D::Current().Quads();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[1].corners[0], Vec2(20, 0));
    EXPECT_EQ(quads[1].corners[2], Vec2(30, 10));
}
