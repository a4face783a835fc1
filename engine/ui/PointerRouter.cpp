/*
 * Turns queued host input into callbacks on scene objects. PointerInput's reporting calls only
 * append to a queue; in the input phase Process updates the layout once, swaps the queue out and
 * handles the events in order. Pointer events find the topmost graphic, and receivers are then
 * searched from it up through its parents, while text and keys go to the focused object. Each
 * pointer has an idle record and, while down, a press record; the hover list moves between the two
 * at press and release.
 */
#include "engine/ui/PointerRouter.h"

#include "engine/core/ResetRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerInput.h"
#include "engine/ui/PointerReceivers.h"
#include "engine/ui/internal/CanvasRegistry.h"
#include "engine/ui/internal/CanvasWalk.h"

#include <algorithm>
#include <string>
#include <vector>

namespace engine {

namespace {

constexpr double kDoubleClickSeconds = 0.3;
constexpr size_t kHoverCapacity = 16;

struct InputEvent {
    enum Kind { Press, Move, Release, Scroll, Text, Key } kind;
    int id = 0;
    // A screen position for Press, Move and Release, but an amount for Scroll.
    Vec2 value{0, 0};
    PointerButton button = PointerButton::Left;
    // A range in the shared text buffer. Offsets stay right when later text makes that buffer
    // reallocate, which pointers would not.
    size_t textBegin = 0, textLength = 0;
    EditKey key = EditKey::Enter;
};

struct PointerState {
    int id = 0;
    Vec2 last{0, 0};
    // False until the first tracked event, so that event gets a zero delta instead of a jump from
    // the origin.
    bool known = false;
    std::shared_ptr<PointerData> record; // the press record, from press to release
    std::shared_ptr<PointerData> idle;   // hovering without a press (the mouse)
    // So far in the past that the first click cannot count as the second of a double click.
    double lastClickTime = -1e9;
    int clickCount = 0;
    PointerData& Current() { return record ? *record : *idle; }
};

struct RouterState {
    std::vector<InputEvent> queue, processing;
    std::string text, processingText;
    std::vector<PointerState> pointers;
    std::vector<std::shared_ptr<PointerData>> pool;
    // Scratch list for UpdateHover, kept here so its storage is reused.
    std::vector<Ref<SceneObject>> chain;
    int dragThreshold = 10;
    Ref<SceneObject> focus;
    bool primaryPressed = false;
    Vec2 primaryPosition{0, 0};
    // -2 matches no pointer: fingers count from 0 and the mouse is -1.
    int primaryFinger = -2; // the finger that went down first, -2 when none
};

RouterState& S() {
    static RouterState s;
    return s;
}

// Replaces the whole state, so queued input, focus, pointers and the drag threshold all go back to
// their defaults.
const bool resetRegistered = ResetRegistry::Add([] { S() = RouterState(); });
ENGINE_REGISTER_SYSTEM(Phase::Input, 0, [] { PointerRouter::Process(); })

std::shared_ptr<PointerData> NewRecord() {
    auto p = std::make_shared<PointerData>();
    p->hovered.reserve(kHoverCapacity);
    return p;
}

// Creates the state on the first event of an id. The reference lasts only until another new id
// grows the vector.
PointerState& StateFor(int id) {
    auto& ps = S().pointers;
    for (auto& p : ps)
        if (p.id == id) return p;
    PointerState p;
    p.id = id;
    p.idle = NewRecord();
    p.idle->pointerId = id;
    ps.push_back(std::move(p));
    return ps.back();
}

// A record nobody keeps any more, or a new one while warming up.
std::shared_ptr<PointerData> Acquire() {
    // A use count of 1 means that only the pool still holds the record, so no receiver can see it
    // being reset.
    for (auto& p : S().pool)
        if (p.use_count() == 1) {
            // The list is moved aside so that resetting the record does not throw away its
            // reserved storage. The assignment leaves the shared_from_this link alone, so
            // receivers can still take a shared_ptr from a reused record.
            std::vector<Ref<SceneObject>> hovered;
            hovered.swap(p->hovered);
            *p = PointerData();
            hovered.clear();
            p->hovered.swap(hovered);
            return p;
        }
    S().pool.push_back(NewRecord());
    return S().pool.back();
}

// ---- receivers -------------------------------------------------------------------------------

template <class R> bool HasReceiver(const SceneObject& o) {
    for (auto& c : o.Components())
        if (!c->PendingDestroy() && c->IsActiveAndEnabled() && dynamic_cast<R*>(c.get())) return true;
    return false;
}

/// The first object from `from` up through its parents with an enabled receiver of kind R.
template <class R> SceneObject* FindUp(SceneObject* from) {
    for (Transform* t = from ? &from->GetTransform() : nullptr; t; t = t->Parent())
        if (HasReceiver<R>(t->Owner())) return &t->Owner();
    return nullptr;
}

/// Calls `method` on every enabled receiver of kind R on `o`, each inside the dispatcher's guard.
/// The receivers are listed first: a receiver may add, disable or destroy components meanwhile.
template <class R, class Call> void Send(SceneObject* o, const char* hook, Call call) {
    if (!o) return;
    // Receivers past the fixed part (rare: that many handlers on one object) spill to the heap.
    constexpr size_t kFixed = 16;
    Component* fixed[kFixed];
    std::vector<Component*> spill;
    size_t n = 0;
    for (auto& c : o->Components()) {
        if (c->PendingDestroy() || !c->IsActiveAndEnabled() || !dynamic_cast<R*>(c.get())) continue;
        if (n < kFixed)
            fixed[n] = c.get();
        else
            spill.push_back(c.get());
        ++n;
    }
    for (size_t i = 0; i < n; ++i) {
        // With 18 receivers, index 15 is the last in the fixed part and index 17 is spill[1].
        Component* c = i < kFixed ? fixed[i] : spill[i - kFixed];
        // Checked again because a receiver called earlier in this loop may have disabled or
        // destroyed this one.
        if (c->IsDestroyedHandle() || c->PendingDestroy() || !c->IsActiveAndEnabled()) continue;
        World::Guarded(c, hook, [&] { call(*dynamic_cast<R*>(c)); });
    }
}

// The method name also becomes the hook name handed to the guard.
#define SEND(Kind, object, Method, data) Send<Kind>((object), #Method, [&](auto& r) { r.Method(data); })

// ---- raycasts --------------------------------------------------------------------------------

bool RaycastTop(Vec2 p, PointerHit& hit) {
    // Needs an up-to-date layout, which the callers provide. Graphics are walked in drawing order,
    // so a later hit replaces an earlier one: if the 1st and 3rd of three are hit, the 3rd wins
    // with depth 3.
    Graphic* best = nullptr;
    int depth = 0, bestDepth = 0, bestOrder = 0;
    for (Canvas* canvas : ui::internal::SortedCanvases()) {
        int order = canvas->SortingOrder();
        ui::internal::ForEachListedGraphic(*canvas, [&](Graphic& g) {
            // Counts graphics that cannot be hit too, and runs on across canvases, so depths
            // compare over the whole screen and agree with RaycastAll.
            ++depth;
            if (g.RaycastTarget() && g.Raycast(p)) {
                best = &g;
                bestDepth = depth;
                bestOrder = order;
            }
        });
    }
    hit = PointerHit{};
    hit.screenPosition = p;
    if (!best) return false;
    hit.object = &best->Owner();
    hit.graphic = best;
    hit.sortingOrder = bestOrder;
    hit.depth = bestDepth;
    return true;
}

// ---- hovering --------------------------------------------------------------------------------

bool Holds(const std::vector<Ref<SceneObject>>& list, const SceneObject* o) {
    for (auto& r : list)
        if (r.Get() == o) return true;
    return false;
}

// Exit to every object the pointer left (deepest first), then enter to every object it came onto.
void UpdateHover(PointerData& d, SceneObject* target) {
    // A null target also equals a pointerEnter that has become null. The list must then be empty
    // as well, or the remaining hovered parents would miss their exit.
    if (d.pointerEnter.Get() == target && (target || d.hovered.empty())) return;
    auto& chain = S().chain;
    chain.clear();
    // Moving from button A to button B in the same panel changes the list from A, panel to B,
    // panel. A gets exit and B gets enter, while the panel is in both lists and gets neither.
    for (Transform* t = target ? &target->GetTransform() : nullptr; t; t = t->Parent()) chain.emplace_back(&t->Owner());
    for (auto& r : d.hovered)
        if (SceneObject* o = r.Get(); o && !Holds(chain, o)) SEND(PointerExitReceiver, o, OnPointerExit, d);
    d.hovered.swap(chain); // chain now holds the objects left behind
    // Exit receivers above still saw the old pointerEnter; enter receivers below see the new one.
    d.pointerEnter = target;
    for (size_t i = 0; i < d.hovered.size(); ++i)
        if (SceneObject* o = d.hovered[i].Get(); o && !Holds(chain, o))
            SEND(PointerEnterReceiver, o, OnPointerEnter, d);
    chain.clear();
}

// ---- events ----------------------------------------------------------------------------------

void Track(PointerState& ps, PointerData& d, Vec2 position) {
    // Uses the pointer's last position, not the record's, so a press continues from where hovering
    // stopped. It must be read before the lines below overwrite it.
    d.delta = ps.known ? position - ps.last : Vec2{0, 0};
    d.position = position;
    ps.last = position;
    ps.known = true;
}

bool AnyFingerDown(int except) {
    for (auto& p : S().pointers)
        if (p.id >= 0 && p.id != except && p.record) return true;
    return false;
}

bool IsSelfOrChild(SceneObject* o, SceneObject* ancestor) {
    for (Transform* t = o ? &o->GetTransform() : nullptr; t; t = t->Parent())
        if (&t->Owner() == ancestor) return true;
    return false;
}

void OnPress(const InputEvent& e) {
    PointerState& ps = StateFor(e.id);
    // The mouse is one pointer, so a second button pressed while one is held is ignored too.
    if (ps.record) return;
    // A mouse press is primary only with the left button, a finger only when no other finger is
    // down.
    bool first = e.id == PointerInput::kMouse ? e.button == PointerButton::Left : !AnyFingerDown(e.id);
    auto rec = Acquire();
    PointerData& d = *rec;
    d.pointerId = e.id;
    d.button = e.button;
    Track(ps, d, e.value);
    d.pressPosition = e.value;
    d.pressTime = Time::Elapsed();
    d.clickTime = ps.lastClickTime;
    d.clickCount = ps.clickCount;
    d.pressed = true;
    d.eligibleForClick = true;
    // The press record takes over what the pointer hovers.
    d.hovered.swap(ps.idle->hovered);
    d.pointerEnter = ps.idle->pointerEnter;
    ps.idle->pointerEnter = nullptr;
    // Set before any receiver runs, so PointerRouter::Pressed already finds the record inside
    // their callbacks.
    ps.record = rec;
    if (first) {
        S().primaryPressed = true;
        S().primaryPosition = e.value;
        if (e.id >= 0) S().primaryFinger = e.id;
    }

    PointerHit hit;
    RaycastTop(e.value, hit);
    d.pointerCurrentRaycast = d.pointerPressRaycast = hit;
    SceneObject* target = hit.object.Get();
    UpdateHover(d, target);

    // A press anywhere but on the focused object ends its editing.
    if (SceneObject* f = S().focus.Get(); f && !IsSelfOrChild(target, f)) PointerRouter::SetFocus(nullptr);

    SceneObject* down = FindUp<PointerDownReceiver>(target);
    SEND(PointerDownReceiver, down, OnPointerDown, d);
    SceneObject* click = FindUp<PointerClickReceiver>(target);
    // An object that only handles clicks still counts as pressed and gets the up event. This is
    // assigned after OnPointerDown was sent, so that callback sees pointerPress empty.
    d.pointerPress = down ? down : click;
    d.rawPointerPress = target;
    d.pointerClick = click;
    SceneObject* drag = FindUp<DragReceiver>(target);
    d.pointerDrag = drag;
    // Comes before any move is handled, so the receiver can still clear useDragThreshold for this
    // press.
    SEND(PotentialDragReceiver, drag, OnInitializePotentialDrag, d);
}

void OnMove(const InputEvent& e) {
    PointerState& ps = StateFor(e.id);
    PointerData& d = ps.Current();
    Track(ps, d, e.value);
    if (!ps.record && e.id != PointerInput::kMouse) return; // a finger that is not down is nowhere
    if (e.id == PointerInput::kMouse || e.id == S().primaryFinger) S().primaryPosition = e.value;
    PointerHit hit;
    RaycastTop(e.value, hit);
    d.pointerCurrentRaycast = hit;
    UpdateHover(d, hit.object.Get());
    if (!ps.record || !d.pointerDrag) return;
    if (!d.dragging) {
        float t = static_cast<float>(S().dragThreshold);
        // Compares squared distances from the press position, so slow movement adds up over
        // several events. With a threshold of 10, an offset of (6, 7) gives 85 and waits, while
        // (6, 8) gives 100 and starts the drag.
        if (d.useDragThreshold && math::SqrMagnitude(e.value - d.pressPosition) < t * t) return;
        d.dragging = true;
        SEND(BeginDragReceiver, d.pointerDrag.Get(), OnBeginDrag, d);
    }
    // The move that begins a drag also delivers its first OnDrag; a move event without a change of
    // position delivers none.
    if (d.IsPointerMoving()) SEND(DragReceiver, d.pointerDrag.Get(), OnDrag, d);
}

void OnRelease(const InputEvent& e) {
    PointerState& ps = StateFor(e.id);
    if (!ps.record) {
        // A mouse release without a press still carries a position, so it is handled as a move.
        if (e.id == PointerInput::kMouse) OnMove({InputEvent::Move, e.id, e.value});
        return;
    }
    std::shared_ptr<PointerData> keep = ps.record; // alive while receivers drop their copies
    PointerData& d = *keep;
    Track(ps, d, e.value);
    PointerHit hit;
    RaycastTop(e.value, hit);
    d.pointerCurrentRaycast = hit;
    SceneObject* target = hit.object.Get();

    // Goes to the object that took the press, even when the pointer is now elsewhere.
    SEND(PointerUpReceiver, d.pointerPress.Get(), OnPointerUp, d);
    SceneObject* click = FindUp<PointerClickReceiver>(target);
    // The click receiver is looked up again under the release and must be the one chosen at the
    // press. Pressing one child of a button and releasing over another therefore still clicks.
    if (d.eligibleForClick && d.pointerClick && click == d.pointerClick.Get()) {
        double now = Time::Elapsed();
        // Time is measured from click to click of the same pointer: clicks at 1.0, 1.2 and 1.6
        // seconds count 1, 2 and 1, since the last gap of 0.4 is too long.
        ps.clickCount = now - ps.lastClickTime < kDoubleClickSeconds ? ps.clickCount + 1 : 1;
        ps.lastClickTime = now;
        d.clickCount = ps.clickCount;
        d.clickTime = now;
        SEND(PointerClickReceiver, click, OnPointerClick, d);
    }
    // Drop comes before end-drag, and both before the fields are cleared, so their receivers can
    // still read pointerDrag.
    if (d.dragging) SEND(DropReceiver, FindUp<DropReceiver>(target), OnDrop, d);
    if (d.dragging) SEND(EndDragReceiver, d.pointerDrag.Get(), OnEndDrag, d);

    d.pressed = d.eligibleForClick = d.dragging = false;
    d.pointerPress = d.rawPointerPress = d.pointerClick = d.pointerDrag = nullptr;
    // A lifted finger leaves everything; the mouse goes on hovering.
    UpdateHover(d, e.id == PointerInput::kMouse ? target : nullptr);
    // Hands the hover list back to the idle record, so the mouse's next move sends no second
    // enter. For a finger the list is already empty.
    ps.idle->hovered.swap(d.hovered);
    ps.idle->pointerEnter = d.pointerEnter;
    // A scroll event carries no position, so OnScroll needs this one if the mouse has not moved
    // since the release.
    ps.idle->position = d.position;
    d.pointerEnter = nullptr;
    d.hovered.clear();
    // Done after the callbacks, so the record can be found by pointer id until then. Once other
    // holders let go, the pool can reuse it.
    ps.record.reset();
    if (e.id == S().primaryFinger) S().primaryFinger = -2;
}

void OnScroll(const InputEvent& e) {
    PointerState& ps = StateFor(e.id);
    PointerData& d = ps.Current();
    PointerHit hit;
    RaycastTop(d.position, hit);
    d.scrollDelta = e.value;
    SEND(ScrollReceiver, FindUp<ScrollReceiver>(hit.object.Get()), OnScroll, d);
    // Cleared after delivery, so the value does not linger in the record between scroll events.
    d.scrollDelta = {0, 0};
}

void SendText(const char* text, size_t length) {
    SceneObject* f = S().focus.Get();
    // Skipping empty runs means that successive line breaks produce no empty text events.
    if (!f || length == 0) return;
    Send<FocusReceiver>(f, "OnTextInput", [&](FocusReceiver& r) { r.OnTextInput(text, length); });
}

void SendKey(EditKey key) {
    if (SceneObject* f = S().focus.Get())
        Send<FocusReceiver>(f, "OnEditKey", [&](FocusReceiver& r) { r.OnEditKey(key); });
}

void OnText(const InputEvent& e, const std::string& text) {
    const char* p = text.data() + e.textBegin;
    size_t n = e.textLength;
    size_t start = 0;
    // "ab\r\ncd" sends "ab", then Enter, then "cd"; the carriage return only ends a run. Focus is
    // read anew for each piece, so when Enter makes the field give up focus, "cd" does not reach
    // it.
    for (size_t i = 0; i < n; ++i) {
        if (p[i] != '\n' && p[i] != '\r') continue;
        SendText(p + start, i - start);
        if (p[i] == '\n') SendKey(EditKey::Enter);
        start = i + 1;
    }
    SendText(p + start, n - start);
}

void Enqueue(const InputEvent& e) { S().queue.push_back(e); }

} // namespace

// ---- PointerRouter ---------------------------------------------------------------------------

int PointerRouter::DragThreshold() { return S().dragThreshold; }
// Negative values become 0, with which the first move event starts a drag.
void PointerRouter::SetDragThreshold(int pixels) { S().dragThreshold = std::max(0, pixels); }

bool PointerRouter::Raycast(Vec2 screenPoint, PointerHit& hit) {
    // May be called outside Process, so it updates the layout itself.
    ui::internal::LayoutAll();
    return RaycastTop(screenPoint, hit);
}

void PointerRouter::RaycastAll(Vec2 p, std::vector<PointerHit>& hits) {
    ui::internal::LayoutAll();
    hits.clear();
    int depth = 0;
    for (Canvas* canvas : ui::internal::SortedCanvases()) {
        int order = canvas->SortingOrder();
        ui::internal::ForEachListedGraphic(*canvas, [&](Graphic& g) {
            ++depth;
            if (!g.RaycastTarget() || !g.Raycast(p)) return;
            PointerHit h;
            h.object = &g.Owner();
            h.graphic = &g;
            h.screenPosition = p;
            h.sortingOrder = order;
            h.depth = depth;
            hits.push_back(h);
        });
    }
    // Hits were collected in drawing order; reversing puts the topmost first.
    std::reverse(hits.begin(), hits.end());
}

PointerData* PointerRouter::Pressed(int pointerId) {
    for (auto& p : S().pointers)
        if (p.id == pointerId) return p.record.get();
    return nullptr;
}

SceneObject* PointerRouter::Focused() { return S().focus.Get(); }

void PointerRouter::SetFocus(SceneObject* object) {
    SceneObject* old = S().focus.Get();
    if (old == object) return;
    // Stored before the callbacks, so a receiver that asks for the focus in OnFocusLost sees the
    // new owner, and giving up focus again there does nothing.
    S().focus = object;
    if (old) Send<FocusReceiver>(old, "OnFocusLost", [](FocusReceiver& r) { r.OnFocusLost(); });
    // The OnFocusLost callback may have moved the focus again; this object is then no longer the
    // owner and gets no OnFocus.
    if (object && S().focus.Get() == object)
        Send<FocusReceiver>(object, "OnFocus", [](FocusReceiver& r) { r.OnFocus(); });
}

void PointerRouter::Process() {
    RouterState& s = S();
    // Cleared even when no input is waiting, so the flag lasts for one frame only.
    s.primaryPressed = false;
    if (s.queue.empty()) return;
    ui::internal::LayoutAll();
    // Receivers may report new input while this batch runs; it waits for the next frame.
    s.processing.swap(s.queue);
    // Swapped together with the queue, because the text events' offsets refer to this buffer.
    s.processingText.swap(s.text);
    for (const InputEvent& e : s.processing) {
        switch (e.kind) {
        case InputEvent::Press: OnPress(e); break;
        case InputEvent::Move: OnMove(e); break;
        case InputEvent::Release: OnRelease(e); break;
        case InputEvent::Scroll: OnScroll(e); break;
        case InputEvent::Text: OnText(e, s.processingText); break;
        case InputEvent::Key: SendKey(e.key); break;
        }
    }
    // Clearing keeps the storage, which goes back into use as the queue at the next swap.
    s.processing.clear();
    s.processingText.clear();
}

// ---- PointerInput ----------------------------------------------------------------------------

void PointerInput::Press(int id, Vec2 p, PointerButton b) { Enqueue({InputEvent::Press, id, p, b}); }
void PointerInput::Move(int id, Vec2 p) { Enqueue({InputEvent::Move, id, p}); }
void PointerInput::Release(int id, Vec2 p) { Enqueue({InputEvent::Release, id, p}); }
void PointerInput::Scroll(int id, Vec2 delta) { Enqueue({InputEvent::Scroll, id, delta}); }

void PointerInput::TypeText(std::string_view utf8) {
    InputEvent e{InputEvent::Text};
    // The offset must be taken before the append, while the size still marks where the new text
    // starts.
    e.textBegin = S().text.size();
    e.textLength = utf8.size();
    S().text.append(utf8);
    Enqueue(e);
}

void PointerInput::PressKey(EditKey key) {
    InputEvent e{InputEvent::Key};
    e.key = key;
    Enqueue(e);
}

bool PointerInput::PrimaryPressedThisFrame() { return S().primaryPressed; }

bool PointerInput::PrimaryHeld() {
    // Any finger counts as held, but the mouse only when the left button made the press.
    for (auto& p : S().pointers)
        if (p.record && (p.id >= 0 || p.record->button == PointerButton::Left)) return true;
    return false;
}

Vec2 PointerInput::PrimaryPosition() { return S().primaryPosition; }

} // namespace engine
