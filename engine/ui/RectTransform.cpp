/*
 * Turns anchors, pivot, size delta and anchored position into a local rectangle and a Transform
 * position, and keeps the two in step in both directions. Setters first call Adopt to take in a
 * position written straight to the Transform, then store the new value, and end in Apply, which
 * writes the position back. GetRect works up through the parents' rectangles and caches its result
 * against a shared epoch and the global transform version.
 */
#include "engine/ui/RectTransform.h"
#include "engine/ui/internal/CanvasRegistry.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(engine::RectTransform, "RectTransform")

namespace engine {

namespace {
// Starts at 1 while cachedEpoch_ starts at 0, so the first GetRect of a new rectangle computes
// instead of returning the empty cache.
uint64_t epoch = 1;
} // namespace

void RectTransform::Changed() { ++epoch; }

// Graphics keep a pointer to their rectangle: a rectangle coming or going makes them look again.
RectTransform::RectTransform() {
    Changed();
    ui::internal::StructureChanged();
}
RectTransform::~RectTransform() {
    Changed();
    ui::internal::StructureChanged();
}

// Looks only at the direct parent. Without a rectangle there, the anchors span nothing and the
// size is the size delta alone.
Rect RectTransform::ParentRect() const {
    Transform* parent = GetTransform().Parent();
    if (!parent) return {};
    if (auto* rt = parent->Owner().GetComponent<RectTransform>()) return rt->GetRect();
    return {};
}

// The pivot picks the point between the anchors. With a parent from x = -400, 800 wide, anchors 0
// and 1 and pivot 0.25, the reference is -400 + 800 * 0.25 = -200.
Vec2 RectTransform::AnchorReference(const Rect& parent) const {
    Vec2 a = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
    return parent.Min() + parent.Size() * a;
}

// Example: parent width 800, anchors 0.25 to 0.75 and size delta 100 give 800 * 0.5 + 100 = 500;
// with pivot 0.5 the left edge is at -250.
Rect RectTransform::GetRect() const {
    uint64_t transforms = Transform::GlobalVersion();
    if (cachedEpoch_ == epoch && cachedTransforms_ == transforms) return cachedRect_;
    Rect parent = ParentRect();
    Vec2 size = parent.Size() * (anchorMax_ - anchorMin_) + sizeDelta_;
    Vec2 min = -pivot_ * size;
    cachedRect_ = {min.x, min.y, size.x, size.y};
    cachedEpoch_ = epoch;
    cachedTransforms_ = transforms;
    return cachedRect_;
}

// Exact comparison works because written_ holds what the Transform itself returned. Before the
// first Apply there is nothing to compare with. z is not looked at.
void RectTransform::Adopt() const {
    if (!hasWritten_) return;
    Vec3 lp = GetTransform().LocalPosition();
    if (lp.x == written_.x && lp.y == written_.y) return;
    written_ = {lp.x, lp.y};
    anchoredPosition_ = written_ - AnchorReference(ParentRect());
}

void RectTransform::Apply() {
    // Without this, a position written to the Transform since the last call would be overwritten
    // by the older anchored position.
    Adopt();
    Vec2 p = AnchorReference(ParentRect()) + anchoredPosition_;
    Transform& t = GetTransform();
    Vec3 lp = t.LocalPosition();
    if (!hasWritten_ || lp.x != p.x || lp.y != p.y) t.SetLocalPosition({p.x, p.y, lp.z});
    // Read back what the Transform stored, so that Adopt compares like with like.
    Vec3 stored = t.LocalPosition();
    written_ = {stored.x, stored.y};
    hasWritten_ = true;
}

Vec2 RectTransform::AnchoredPosition() const {
    Adopt();
    return anchoredPosition_;
}

// No Changed() here: the anchored position moves the pivot but does not enter GetRect, whose
// origin is the pivot.
void RectTransform::SetAnchoredPosition(Vec2 v) {
    Adopt();
    anchoredPosition_ = v;
    Apply();
}

// Changing how the rectangle hangs off its parent keeps the anchored position.
void RectTransform::SetAnchorMin(Vec2 v) {
    // Must come before the new anchor is stored, or a pending outside position would be converted
    // with the wrong reference point. The same order holds in the setters below.
    Adopt();
    anchorMin_ = v;
    Changed();
    Apply();
}
void RectTransform::SetAnchorMax(Vec2 v) {
    Adopt();
    anchorMax_ = v;
    Changed();
    Apply();
}
void RectTransform::SetPivot(Vec2 v) {
    Adopt();
    pivot_ = v;
    Changed();
    Apply();
}
void RectTransform::SetSizeDelta(Vec2 v) {
    Adopt();
    sizeDelta_ = v;
    Changed();
    Apply();
}

// Solves GetRect's size formula for the delta. For a width of 300 in an 800 wide parent with
// anchors 0.25 to 0.75, the delta is 300 - 400 = -100. `axis` must be 0 or 1.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    Rect parent = ParentRect();
    Vec2 d = sizeDelta_;
    d[axis] = size - parent.Size()[axis] * (anchorMax_[axis] - anchorMin_[axis]);
    SetSizeDelta(d);
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
    Rect r = GetRect();
    const Transform& t = GetTransform();
    out[0] = t.TransformPoint({r.x, r.y, 0});
    out[1] = t.TransformPoint({r.x, r.y + r.height, 0});
    out[2] = t.TransformPoint({r.x + r.width, r.y + r.height, 0});
    out[3] = t.TransformPoint({r.x + r.width, r.y, 0});
}

bool RectTransform::ContainsScreenPoint(Vec2 p) const {
    const Transform& t = GetTransform();
    // The inverse is kept until this Transform's version moves. The all-ones value marks it as not
    // yet computed, so it forces a computation even if the version equals it.
    if (inverseVersion_ != t.Version() || inverseVersion_ == ~uint64_t(0)) {
        worldToLocal_ = t.WorldToLocalMatrix();
        inverseVersion_ = t.Version();
    }
    Vec4 local = worldToLocal_ * Vec4(p.x, p.y, 0, 1);
    return GetRect().Contains({local.x, local.y});
}

void RectTransform::Fields(FieldVisitor& v) {
    // Brings the anchored position up to date before the visitor reads it. Changed() follows the
    // visit because the visitor gets the fields themselves and may have written them.
    Adopt();
    v("anchorMin", anchorMin_);
    v("anchorMax", anchorMax_);
    v("pivot", pivot_);
    v("anchoredPosition", anchoredPosition_);
    v("sizeDelta", sizeDelta_);
    Changed();
}

} // namespace engine
