#pragma once
// PointerRouter: delivers pointer events to receivers on the canvases (see PointerReceivers.h).
//
// A press goes to the topmost raycast target under the pointer (canvas sort order, then hierarchy
// order: children over parents, later siblings on top) and bubbles up to the first object with a
// receiver of that kind. Up and click go to the press target (click only when released over the
// same click receiver), drag and end-drag to the drag receiver chosen at the press, drop to the
// object under the release, enter and exit follow hovering. At a release the order is up, click,
// drop, end-drag. Dragging begins once the pointer is `DragThreshold()` pixels from its press.
// Disabled components, inactive objects and disabled canvases neither receive nor block. Several
// pointers are routed independently. Runs in the input phase; allocates nothing once warm.
#include "engine/ui/PointerData.h"

#include <vector>

namespace engine {

class SceneObject;

class PointerRouter {
public:
    /// Pixels a pointer must move from its press before dragging begins [>= 0]; default 10.
    static int DragThreshold();
    static void SetDragThreshold(int pixels);

    /// The topmost raycast target at a screen point; false when none.
    static bool Raycast(Vec2 screenPoint, PointerHit& hit);
    /// Every raycast target at a screen point, topmost first.
    static void RaycastAll(Vec2 screenPoint, std::vector<PointerHit>& hits);

    /// The record of a pointer that is down, or null.
    static PointerData* Pressed(int pointerId);

    /// The object with keyboard focus (an input field being edited), or null.
    static SceneObject* Focused();
    /// Moves focus; the old holder's FocusReceivers get OnFocusLost, the new one's OnFocus.
    static void SetFocus(SceneObject* object);

    /// Routes the queued host input now (the input phase does this every frame).
    static void Process();
};

} // namespace engine
