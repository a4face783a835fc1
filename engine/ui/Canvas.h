#pragma once
// Canvas: the root of a screen-space overlay user interface (world units are screen pixels,
// origin bottom left). Canvases nest: the root canvas sizes itself to the screen and carries the
// scale factor; a nested canvas groups graphics, hides them all when disabled and may sort on its
// own. Drawing and pointer hits go by sort order (higher on top), then hierarchy order (children
// over parents, later siblings over earlier ones).
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace engine {

enum class CanvasScaleMode {
    ConstantPixelSize,   ///< scale factor as set
    ScaleWithScreenSize, ///< scale factor from the reference resolution
};
template <> struct EnumNames<CanvasScaleMode> {
    static constexpr const char* const names[] = {"ConstantPixelSize", "ScaleWithScreenSize"};
    static constexpr int count = 2;
};

class Canvas final : public Component {
public:
    /// No enabled canvas above it (or it sorts on its own: overrideSorting).
    bool IsRootCanvas() const;
    /// The outermost enabled canvas above this one (itself when root).
    Canvas& RootCanvas();
    /// Canvas units to screen pixels, from the root canvas.
    float ScaleFactor();

    int SortingOrder() const { return sortingOrder; }
    void SetSortingOrder(int order) { sortingOrder = order; }
    bool OverrideSorting() const { return overrideSorting; }
    /// Sorts by its own order instead of inside its parent canvas.
    bool SortsOnItsOwn() const { return IsRootCanvas() || overrideSorting; }

    /// Sizes the root canvas to the screen; nested canvases keep their rectangle.
    void UpdateLayout();

    int sortingOrder = 0;         ///< higher draws on top and is hit first
    bool overrideSorting = false; ///< nested canvas: sort with `sortingOrder` among root canvases
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    float scaleFactor = 1.0f;                   ///< ConstantPixelSize: pixels per canvas unit [> 0]
    Vec2 referenceResolution{1080.0f, 1920.0f}; ///< ScaleWithScreenSize: the design size, pixels
    float matchWidthOrHeight = 0.0f;            ///< 0 matches the width, 1 the height, between blends (log scale)

    void Fields(FieldVisitor& v) override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    ~Canvas() override;

    /// Registration order, to sort canvases of equal order deterministically.
    uint64_t Sequence() const { return sequence_; }

private:
    uint64_t sequence_ = 0;
};

} // namespace engine
