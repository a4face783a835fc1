// Pointer hits come from per-canvas lists kept between events: every change to what may be hit
// must show at the very next raycast.
#include "UiFixture.h"

using namespace uitest;

namespace {
const char* TopAt(Vec2 p) {
    static std::string name;
    PointerHit hit;
    if (!PointerRouter::Raycast(p, hit)) return "";
    name = hit.object.Get()->Name();
    return name.c_str();
}
} // namespace

TEST(RaycastCache, ChangesBetweenRaycastsApplyAtTheNextOne) {
    Canvas& canvas = MakeCanvas();
    auto& back = MakeBox(canvas, "Back", 0, 0, 100, 100);
    RectTransform& group = MakeGroup(canvas, "Group", 0, 0, 100, 100);
    auto& front = MakeBox(group, "Front", 0, 0, 50, 50);
    const Vec2 p{10, 10};
    EXPECT_STREQ(TopAt(p), "Front");

    front.SetEnabled(false);
    EXPECT_STREQ(TopAt(p), "Back");
    front.SetEnabled(true);
    group.Owner().SetActive(false);
    EXPECT_STREQ(TopAt(p), "Back");
    group.Owner().SetActive(true);
    EXPECT_STREQ(TopAt(p), "Front");
    front.SetRaycastTarget(false);
    EXPECT_STREQ(TopAt(p), "Back");
    front.SetRaycastTarget(true);

    // Hierarchy order: the back box drawn last comes on top, and back again.
    back.GetTransform().SetAsLastSibling();
    EXPECT_STREQ(TopAt(p), "Back");
    back.GetTransform().SetAsFirstSibling();
    EXPECT_STREQ(TopAt(p), "Front");

    // A nested canvas: disabled hides its tree; sorting on its own lifts it by its order.
    auto& nested = group.Owner().AddComponent<Canvas>();
    EXPECT_STREQ(TopAt(p), "Front");
    nested.SetEnabled(false);
    EXPECT_STREQ(TopAt(p), "Back");
    nested.SetEnabled(true);
    back.GetTransform().SetAsLastSibling();
    EXPECT_STREQ(TopAt(p), "Back");
    nested.overrideSorting = true;
    nested.sortingOrder = 5;
    EXPECT_STREQ(TopAt(p), "Front");
    nested.sortingOrder = -5;
    EXPECT_STREQ(TopAt(p), "Back");
}

TEST(RaycastCache, AddedMovedAndDestroyedGraphicsAreSeenAtOnce) {
    Canvas& canvas = MakeCanvas();
    MakeBox(canvas, "Back", 0, 0, 100, 100);
    Canvas& other = MakeCanvas("Other", 3);
    const Vec2 p{10, 10};
    EXPECT_STREQ(TopAt(p), "Back");

    auto& added = MakeBox(canvas, "Added", 0, 0, 20, 20);
    EXPECT_STREQ(TopAt(p), "Added");
    // Moved under a canvas with a higher order, then taken out of every canvas.
    added.GetTransform().SetParent(&other.GetTransform(), false);
    EXPECT_STREQ(TopAt(p), "Added");
    auto& loose = SceneObject::Create("Loose");
    added.GetTransform().SetParent(&loose.GetTransform(), false);
    EXPECT_STREQ(TopAt(p), "Back");
    added.GetTransform().SetParent(&canvas.GetTransform(), false);
    EXPECT_STREQ(TopAt(p), "Added");

    // Destroyed at the end of the frame: its memory is never touched after.
    World::Get().Destroy(added);
    World::Get().Tick(0.02);
    EXPECT_STREQ(TopAt(p), "Back");
    auto& box = MakeBox(canvas, "Box", 0, 0, 20, 20);
    World::Get().Destroy(box.Owner());
    World::Get().Tick(0.02);
    EXPECT_STREQ(TopAt(p), "Back");

    // A graphic whose rectangle goes is no longer hit (it keeps no stale rectangle).
    auto& bare = MakeBox(canvas, "Bare", 0, 0, 20, 20);
    EXPECT_STREQ(TopAt(p), "Bare");
    World::Get().Destroy(*bare.GetRectTransform());
    World::Get().Tick(0.02);
    EXPECT_STREQ(TopAt(p), "Back");
}
