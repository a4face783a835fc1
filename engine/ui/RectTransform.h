#pragma once
// RectTransform: the rectangle of a user-interface object inside its parent's rectangle.
//
// Anchors (fractions of the parent rectangle), a pivot (fraction of this rectangle), an anchored
// position (pivot relative to the anchors' reference point) and a size delta (size beyond the
// anchors' span) define the rectangle. The object's own Transform carries the result: its local
// position is the pivot in the parent's rectangle space, so on an overlay canvas world units are
// screen pixels. Writing the Transform directly (for example a world position in pixels) is
// picked up: the anchored position follows it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

/// An axis-aligned rectangle: `x`, `y` is the bottom-left corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    Vec2 Min() const { return {x, y}; }
    Vec2 Max() const { return {x + width, y + height}; }
    Vec2 Size() const { return {width, height}; }
    Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Inclusive of the edges.
    bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

class RectTransform final : public Component {
public:
    Vec2 AnchorMin() const { return anchorMin_; }
    Vec2 AnchorMax() const { return anchorMax_; }
    Vec2 Pivot() const { return pivot_; }
    Vec2 SizeDelta() const { return sizeDelta_; }
    /// The pivot's offset from the anchors' reference point, in parent units.
    Vec2 AnchoredPosition() const;
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetPivot(Vec2 v);
    void SetSizeDelta(Vec2 v);
    void SetAnchoredPosition(Vec2 v);
    /// Size along one axis (0 = x, 1 = y) keeping the anchors: adjusts the size delta.
    void SetSizeWithCurrentAnchors(int axis, float size);

    /// This rectangle in its own local space (the pivot is the origin).
    Rect GetRect() const;
    Vec2 Size() const { return GetRect().Size(); }
    /// Corners in world space (on an overlay canvas: screen pixels): bottom-left, top-left,
    /// top-right, bottom-right.
    void GetWorldCorners(Vec3 out[4]) const;
    /// True when the screen point (pixels) lies inside the rectangle.
    bool ContainsScreenPoint(Vec2 screenPoint) const;

    /// The parent's rectangle, or an empty rectangle at the origin when the parent has none.
    Rect ParentRect() const;
    /// Writes the Transform from the current values (after the parent's rectangle changed).
    void Apply();

    void Fields(FieldVisitor& v) override;
    void OnCreate() override { Apply(); }
    RectTransform();
    ~RectTransform() override;

    /// Marks every cached rectangle stale (a rectangle's inputs changed somewhere).
    static void Changed();

private:
    friend class Canvas;
    Vec2 AnchorReference(const Rect& parent) const;
    /// Takes over a local position that someone else wrote into the Transform.
    void Adopt() const;

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100.0f, 100.0f};
    mutable Vec2 anchoredPosition_{0.0f, 0.0f};
    mutable Vec2 written_{0.0f, 0.0f}; // local position last written to, or adopted from, the Transform
    mutable bool hasWritten_ = false;
    // Rectangles depend on the parents' rectangles: cached until any rectangle input or any
    // transform changes.
    mutable Rect cachedRect_;
    mutable uint64_t cachedEpoch_ = 0, cachedTransforms_ = 0;
    mutable Mat4 worldToLocal_{1};
    mutable uint64_t inverseVersion_ = ~uint64_t(0);
};

} // namespace engine
