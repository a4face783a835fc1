#pragma once
// What a component implements to receive pointer events. The router delivers each event to the
// first object, from the hit object up through its parents, that has an enabled component of that
// kind, and there to every enabled component of that kind. Up and click go to the object that took
// the press, drag and end-drag to the drag receiver chosen at the press, drop to the object under
// the release, enter and exit to every object the pointer comes onto or leaves.
namespace engine {

class PointerData;

struct PointerEnterReceiver {
    virtual ~PointerEnterReceiver() = default;
    virtual void OnPointerEnter(PointerData& data) = 0;
};
struct PointerExitReceiver {
    virtual ~PointerExitReceiver() = default;
    virtual void OnPointerExit(PointerData& data) = 0;
};
struct PointerDownReceiver {
    virtual ~PointerDownReceiver() = default;
    virtual void OnPointerDown(PointerData& data) = 0;
};
struct PointerUpReceiver {
    virtual ~PointerUpReceiver() = default;
    virtual void OnPointerUp(PointerData& data) = 0;
};
struct PointerClickReceiver {
    virtual ~PointerClickReceiver() = default;
    virtual void OnPointerClick(PointerData& data) = 0;
};
/// A press that may become a drag, sent to the drag receiver at the press.
struct PotentialDragReceiver {
    virtual ~PotentialDragReceiver() = default;
    virtual void OnInitializePotentialDrag(PointerData& data) = 0;
};
struct BeginDragReceiver {
    virtual ~BeginDragReceiver() = default;
    virtual void OnBeginDrag(PointerData& data) = 0;
};
/// Also what makes an object the drag target of a press.
struct DragReceiver {
    virtual ~DragReceiver() = default;
    virtual void OnDrag(PointerData& data) = 0;
};
struct EndDragReceiver {
    virtual ~EndDragReceiver() = default;
    virtual void OnEndDrag(PointerData& data) = 0;
};
struct DropReceiver {
    virtual ~DropReceiver() = default;
    virtual void OnDrop(PointerData& data) = 0;
};
struct ScrollReceiver {
    virtual ~ScrollReceiver() = default;
    virtual void OnScroll(PointerData& data) = 0;
};

/// Keyboard focus: the router sends typed text and editing keys to the focused object.
enum class EditKey { Enter, Backspace, Escape };
struct FocusReceiver {
    virtual ~FocusReceiver() = default;
    virtual void OnFocus() {}
    virtual void OnFocusLost() {}
    virtual void OnTextInput(const char* utf8, size_t length) = 0;
    virtual void OnEditKey(EditKey key) = 0;
};

} // namespace engine
