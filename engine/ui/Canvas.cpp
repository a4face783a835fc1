/*
 * Fits a user interface to the screen and keeps its canvases registered. Enabling a canvas adds it
 * to the registry and lays it out; disabling or destroying it takes it out again. Layout acts on a
 * root canvas alone: it derives a scale factor, then sizes the rectangle to the screen divided by
 * that factor, so that scaling brings it back to full screen. Nested canvases read their factor
 * from the root.
 */
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderer.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/graphics/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/internal/CanvasRegistry.h"

#include <cmath>

ENGINE_REGISTER_COMPONENT(engine::Canvas, "Canvas")
ENGINE_REGISTER_COMPONENT(engine::CanvasRenderer, "CanvasRenderer")

namespace engine {

namespace {
// Starts at the parent's object, because the search includes the object it starts from and would
// find this same canvas.
Canvas* ParentCanvas(const Canvas& c) {
    Transform* p = c.GetTransform().Parent();
    return p ? p->Owner().GetComponentInParent<Canvas>() : nullptr;
}
} // namespace

bool Canvas::IsRootCanvas() const { return ParentCanvas(*this) == nullptr; }

Canvas& Canvas::RootCanvas() {
    Canvas* c = this;
    while (Canvas* p = ParentCanvas(*c)) c = p;
    return *c;
}

float Canvas::ScaleFactor() {
    Canvas& root = RootCanvas();
    if (root.scaleMode == CanvasScaleMode::ConstantPixelSize) return root.scaleFactor > 0 ? root.scaleFactor : 1.0f;
    Vec2 screen = Screen::Size();
    Vec2 ref = root.referenceResolution;
    if (ref.x <= 0 || ref.y <= 0) return 1.0f;
    // Blending exponents makes doubling and halving weigh the same. With a 1080 x 1920 reference
    // and a 2160 x 1920 screen, logW is 1 and logH is 0: match 0 gives 2, match 1 gives 1 and
    // match 0.5 gives about 1.41.
    float m = math::Clamp01(root.matchWidthOrHeight);
    float logW = std::log2(screen.x / ref.x);
    float logH = std::log2(screen.y / ref.y);
    return std::exp2(logW + (logH - logW) * m);
}

void Canvas::UpdateLayout() {
    auto* rt = GetComponent<RectTransform>();
    if (!rt || !IsRootCanvas()) return;
    float s = ScaleFactor();
    Vec2 screen = Screen::Size();
    Transform& t = GetTransform();
    // The root rectangle covers the screen; its pivot (the centre) sits at the screen's centre.
    Vec2 size = screen / s;
    // Compared first, so that a repeated call with an unchanged screen does not report a changed
    // rectangle.
    if (rt->sizeDelta_ != size || rt->pivot_ != Vec2(0.5f) || rt->anchorMin_ != Vec2(0.5f) ||
        rt->anchorMax_ != Vec2(0.5f)) {
        rt->anchorMin_ = rt->anchorMax_ = rt->pivot_ = {0.5f, 0.5f};
        rt->sizeDelta_ = size;
        RectTransform::Changed();
    }
    if (t.LocalScale() != Vec3(s, s, 1)) t.SetLocalScale({s, s, 1});
    Vec3 centre{screen.x * 0.5f, screen.y * 0.5f, 0};
    if (t.Position() != centre) t.SetPosition(centre);
    rt->Apply();
}

void Canvas::Fields(FieldVisitor& v) {
    v("sortingOrder", sortingOrder);
    v("overrideSorting", overrideSorting);
    v("scaleMode", scaleMode);
    v("scaleFactor", scaleFactor);
    v("referenceResolution", referenceResolution);
    v("matchWidthOrHeight", matchWidthOrHeight);
}

void Canvas::OnCreate() {
    // UpdateLayout does nothing without a rectangle, so one must exist before OnEnable calls it.
    if (!GetComponent<RectTransform>()) Owner().AddComponent<RectTransform>();
    sequence_ = ui::internal::NextCanvasSequence();
}

void Canvas::OnEnable() {
    ui::internal::AddCanvas(*this);
    UpdateLayout();
}
void Canvas::OnDisable() { ui::internal::RemoveCanvas(*this); }
Canvas::~Canvas() { ui::internal::RemoveCanvas(*this); }

void CanvasRenderer::Fields(FieldVisitor& v) {
    v("alpha", alpha_);
    v("color", color_);
    v("cull", cull_);
}

} // namespace engine
