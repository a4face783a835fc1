#pragma once
// PointerData: the record of one pointer (the mouse, or one finger) from its press to its release.
// The router updates the same record as the pointer moves, so a receiver may keep it (as a
// shared_ptr, `data.shared_from_this()`) and read the current position every frame. A kept record
// stays valid after the release; it is reused for a later press only once nobody keeps it.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <memory>
#include <vector>

namespace engine {

class SceneObject;
class Graphic;

enum class PointerButton { Left, Right, Middle };

/// The graphic a pointer is over.
struct PointerHit {
    Ref<SceneObject> object; ///< the graphic's object
    Ref<Graphic> graphic;
    Vec2 screenPosition{0, 0};
    int sortingOrder = 0; ///< of the graphic's sorting canvas
    int depth = 0;        ///< drawing order over the whole screen (higher is on top)
    bool Valid() const { return static_cast<bool>(object); }
};

class PointerData : public std::enable_shared_from_this<PointerData> {
public:
    int pointerId = 0; ///< PointerInput::kMouse for the mouse, 0.. for fingers
    PointerButton button = PointerButton::Left;
    Vec2 position{0, 0};           ///< screen pixels, origin bottom left, y up
    Vec2 delta{0, 0};              ///< movement since this pointer's previous event, pixels
    Vec2 pressPosition{0, 0};      ///< where the press happened
    Vec2 scrollDelta{0, 0};        ///< of a scroll event
    double pressTime = 0;          ///< game time of the press, seconds
    double clickTime = 0;          ///< game time of the last click, seconds
    int clickCount = 0;            ///< consecutive clicks (a double click counts 2)
    bool dragging = false;         ///< the press moved past the drag threshold
    bool eligibleForClick = false; ///< between press and release
    bool useDragThreshold = true;  ///< false starts dragging at the first movement

    Ref<SceneObject> pointerEnter;         ///< object hovered (deepest)
    Ref<SceneObject> pointerPress;         ///< object that took the press (gets up)
    Ref<SceneObject> rawPointerPress;      ///< object hit by the press, handler or not
    Ref<SceneObject> pointerClick;         ///< object that gets the click if released over it
    Ref<SceneObject> pointerDrag;          ///< object that gets drag and end-drag, chosen at the press
    PointerHit pointerCurrentRaycast;      ///< hit at the latest event
    PointerHit pointerPressRaycast;        ///< hit at the press
    std::vector<Ref<SceneObject>> hovered; ///< the hovered object and its parents, deepest first

    bool pressed = false; ///< between press and release

    bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

} // namespace engine
