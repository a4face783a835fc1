#pragma once
// The touch surface built in code and driven by scripted pointers: an invisible full-screen graphic
// with the pointer-event trigger and the touch pad on a canvas, plus the input manager, and small
// builders for canvases, rectangles, labels and buttons.
#include "Framework/InputSystem/InputManager.h"
#include "Framework/InputSystem/PointerEventTrigger.h"
#include "Input/TouchPad.h"
#include "Runtime/InterfaceSystem/NonDrawingGraphic.h"

#include "engine/core/Core.h"
#include "engine/ui/Ui.h"

#include <gtest/gtest.h>

#include <functional>

namespace gameui {

using namespace engine;
using Pelkor::InputSystem::InputManager;
using Pelkor::InputSystem::PointerEventTrigger;
using Pelkor::InputSystem::PointerEventTriggerType;

inline SceneObject& Child(SceneObject& parent, const char* name) {
    auto& o = SceneObject::CreateDormant(name);
    o.GetTransform().SetParent(&parent.GetTransform(), false);
    return o;
}

/// A root canvas of one pixel per unit on its own object under `parent`.
inline Canvas& AddCanvas(SceneObject& parent, const char* name, int sortingOrder) {
    auto& o = Child(parent, name);
    auto& c = o.AddComponent<Canvas>();
    c.scaleMode = CanvasScaleMode::ConstantPixelSize;
    c.sortingOrder = sortingOrder;
    return c;
}

/// A rectangle at (x, y) from its parent's bottom-left corner, w × h units.
inline RectTransform& AddRect(SceneObject& o, float x, float y, float w, float h) {
    auto& rt = o.AddComponent<RectTransform>();
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({0, 0});
    rt.SetPivot({0, 0});
    rt.SetSizeDelta({w, h});
    rt.SetAnchoredPosition({x, y});
    return rt;
}

/// A rectangle covering its parent.
inline RectTransform& AddFullRect(SceneObject& o) {
    auto& rt = o.AddComponent<RectTransform>();
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({1, 1});
    rt.SetSizeDelta({0, 0});
    return rt;
}

/// A decorative text label: not a pointer target, so taps go through it.
inline Text& AddLabel(SceneObject& parent, const char* name) {
    auto& o = Child(parent, name);
    AddRect(o, 0, 0, 300, 60);
    auto& t = o.AddComponent<Text>();
    t.SetRaycastTarget(false);
    return t;
}

/// A button with its image at (x, y), 200 × 100.
inline Button& AddButton(SceneObject& parent, const char* name, float x, float y) {
    auto& o = Child(parent, name);
    AddRect(o, x, y, 200, 100);
    o.AddComponent<Image>();
    return o.AddComponent<Button>();
}

/// Where a button's middle is on the screen.
inline Vec2 Middle(const Component& c) {
    Vec3 corners[4];
    c.Owner().GetComponent<RectTransform>()->GetWorldCorners(corners);
    return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
}

/// One frame: queued pointer input goes through the router, then every OnFrame runs.
inline void Frame() { World::Get().Tick(0.02); }

inline void Tap(Vec2 p, int id = 0) {
    PointerInput::Press(id, p);
    PointerInput::Release(id, p);
    Frame();
}

/// The touch surface, built dormant under `root` (activate the root to bring it to life).
struct TouchSurface {
    Canvas* canvas = nullptr;
    Ostrane::Runtime::InterfaceSystem::NonDrawingGraphic* area = nullptr;
    PointerEventTrigger* trigger = nullptr;
    TouchPad* pad = nullptr;
    InputManager* input = nullptr;

    void Build(SceneObject& root) {
        canvas = &AddCanvas(root, "TouchCanvas", 0);
        auto& o = Child(canvas->Owner(), "TouchArea");
        AddFullRect(o);
        area = &o.AddComponent<Ostrane::Runtime::InterfaceSystem::NonDrawingGraphic>();
        trigger = &o.AddComponent<PointerEventTrigger>();
        pad = &o.AddComponent<TouchPad>();
        auto& manager = Child(root, "InputManager");
        input = &manager.AddComponent<InputManager>();
        input->eventTrigger = trigger;
        input->mainTouchPad = pad;
    }
    InputManager::Entry& operator[](PointerEventTriggerType kind) { return (*input)[kind]; }
};

} // namespace gameui
