#pragma once
// PointerInput: what hosts feed the user interface, and what code may poll.
//
// Hosts report pointers in screen pixels (origin bottom left, y up; flip what the windowing system
// says): the mouse is one pointer (kMouse), each finger another (its id, 0 and up). Events are
// queued and go through the pointer router in the frame's input phase, in the order reported.
// Typed text and editing keys go to the focused input field. Tests script the same calls.
#include "engine/core/Math.h"
#include "engine/ui/PointerData.h"
#include "engine/ui/PointerReceivers.h"

#include <string_view>

namespace engine {

class PointerInput {
public:
    static constexpr int kMouse = -1;

    /// A press of pointer `id` at `position`. A press of a pointer already down is ignored.
    static void Press(int id, Vec2 position, PointerButton button = PointerButton::Left);
    /// The pointer moved (the mouse also moves without a press: hovering).
    static void Move(int id, Vec2 position);
    static void Release(int id, Vec2 position);
    /// Mouse wheel or scroll gesture over whatever `id` hovers.
    static void Scroll(int id, Vec2 delta);
    /// Text typed on the keyboard (UTF-8); '\n' counts as Enter.
    static void TypeText(std::string_view utf8);
    static void PressKey(EditKey key);

    // Polling, valid after this frame's input phase.
    /// The left mouse button or a first finger (no other finger down) went down in this frame.
    static bool PrimaryPressedThisFrame();
    /// The left mouse button or a finger is held.
    static bool PrimaryHeld();
    /// Last known screen position of the mouse or of the first finger.
    static Vec2 PrimaryPosition();
};

} // namespace engine
