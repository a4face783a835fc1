// User-interface properties that animation clips may animate.
#include "engine/animation/PropertyBindings.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// The accessors are template arguments, so the two lambdas can call them without capturing
// anything. x travels in float 0 and y in float 1, which is why the registered count is 2.
template <class T, Vec2 (T::*Get)() const, void (T::*Set)(Vec2)> bool RegisterVec2(const char* name) {
    return PropertyBindings::Register<T>(
        name, 2,
        [](T& t, float* out) {
            Vec2 v = (t.*Get)();
            out[0] = v.x;
            out[1] = v.y;
        },
        [](T& t, const float* in) {
            (t.*Set)({in[0], in[1]});
        });
}

// Initialising this constant runs the registrations during static initialisation; the stored true
// has no other use. The strings are the keys under which the properties are registered, so
// renaming one changes its key.
const bool registered = [] {
    RegisterVec2<RectTransform, &RectTransform::AnchoredPosition, &RectTransform::SetAnchoredPosition>(
        "RectTransform.anchoredPosition");
    RegisterVec2<RectTransform, &RectTransform::SizeDelta, &RectTransform::SetSizeDelta>("RectTransform.sizeDelta");
    RegisterVec2<RectTransform, &RectTransform::AnchorMin, &RectTransform::SetAnchorMin>("RectTransform.anchorMin");
    RegisterVec2<RectTransform, &RectTransform::AnchorMax, &RectTransform::SetAnchorMax>("RectTransform.anchorMax");
    RegisterVec2<RectTransform, &RectTransform::Pivot, &RectTransform::SetPivot>("RectTransform.pivot");
    PropertyBindings::Register<Graphic>(
        "Graphic.color", 4,
        [](Graphic& g, float* out) {
            const Color& c = g.GetColor();
            out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
        },
        [](Graphic& g, const float* in) {
            g.SetColor({in[0], in[1], in[2], in[3]});
        });
    // Shares the alpha channel with "Graphic.color". The setter reads the whole colour back and
    // replaces only a, so r, g and b survive. If both properties are written, the later write
    // decides the alpha.
    PropertyBindings::Register<Graphic>(
        "Graphic.alpha", 1, [](Graphic& g, float* out) { out[0] = g.GetColor().a; },
        [](Graphic& g, const float* in) {
            Color c = g.GetColor();
            c.a = in[0];
            g.SetColor(c);
        });
    // Bound to the CanvasRenderer component, so it leaves the alpha inside the Graphic's colour as
    // it is.
    PropertyBindings::Register<CanvasRenderer>(
        "CanvasRenderer.alpha", 1, [](CanvasRenderer& r, float* out) { out[0] = r.GetAlpha(); },
        [](CanvasRenderer& r, const float* in) { r.SetAlpha(in[0]); });
    return true;
}();

} // namespace
} // namespace engine
