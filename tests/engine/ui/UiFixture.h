#pragma once
// A small canvas to drive with scripted pointers: one pixel per canvas unit, boxes placed by their
// bottom-left corner in their parent's rectangle, and a receiver that records every event.
#include "engine/core/Core.h"
#include "engine/ui/Ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace uitest {

using namespace engine;

inline Canvas& MakeCanvas(const char* name = "Canvas", int sortingOrder = 0) {
    auto& o = SceneObject::Create(name);
    auto& c = o.AddComponent<Canvas>();
    c.scaleMode = CanvasScaleMode::ConstantPixelSize;
    c.sortingOrder = sortingOrder;
    c.UpdateLayout();
    return c;
}

/// A box at (x, y) from its parent's bottom-left corner, `w` × `h` canvas units, with a graphic.
template <class G = Image> G& MakeBox(Component& parent, const char* name, float x, float y, float w, float h) {
    auto& o = SceneObject::Create(name);
    o.GetTransform().SetParent(&parent.GetTransform(), false);
    auto& rt = o.AddComponent<RectTransform>();
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({0, 0});
    rt.SetPivot({0, 0});
    rt.SetSizeDelta({w, h});
    rt.SetAnchoredPosition({x, y});
    return o.AddComponent<G>();
}

/// An object with a rectangle and no graphic (a container).
inline RectTransform& MakeGroup(Component& parent, const char* name, float x, float y, float w, float h) {
    auto& o = SceneObject::Create(name);
    o.GetTransform().SetParent(&parent.GetTransform(), false);
    auto& rt = o.AddComponent<RectTransform>();
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({0, 0});
    rt.SetPivot({0, 0});
    rt.SetSizeDelta({w, h});
    rt.SetAnchoredPosition({x, y});
    return rt;
}

/// Receives all eleven kinds and writes "label:Kind" lines into a shared log.
struct Recorder : Component,
                  PointerEnterReceiver,
                  PointerExitReceiver,
                  PointerDownReceiver,
                  PointerUpReceiver,
                  PointerClickReceiver,
                  PotentialDragReceiver,
                  BeginDragReceiver,
                  DragReceiver,
                  EndDragReceiver,
                  DropReceiver,
                  ScrollReceiver {
    std::vector<std::string>* log = nullptr;
    std::string label;
    int lastPointer = -99;

    void Put(const char* kind, PointerData& d) {
        lastPointer = d.pointerId;
        if (log) log->push_back(label + ":" + kind);
    }
    void OnPointerEnter(PointerData& d) override { Put("Enter", d); }
    void OnPointerExit(PointerData& d) override { Put("Exit", d); }
    void OnPointerDown(PointerData& d) override { Put("Down", d); }
    void OnPointerUp(PointerData& d) override { Put("Up", d); }
    void OnPointerClick(PointerData& d) override { Put("Click", d); }
    void OnInitializePotentialDrag(PointerData& d) override { Put("PotentialDrag", d); }
    void OnBeginDrag(PointerData& d) override { Put("BeginDrag", d); }
    void OnDrag(PointerData& d) override { Put("Drag", d); }
    void OnEndDrag(PointerData& d) override { Put("EndDrag", d); }
    void OnDrop(PointerData& d) override { Put("Drop", d); }
    void OnScroll(PointerData& d) override { Put("Scroll", d); }
};

/// Only presses and clicks, for bubbling tests.
struct PressRecorder : Component, PointerDownReceiver, PointerClickReceiver {
    std::vector<std::string>* log = nullptr;
    std::string label;
    void OnPointerDown(PointerData&) override { log->push_back(label + ":Down"); }
    void OnPointerClick(PointerData&) override { log->push_back(label + ":Click"); }
};

template <class R = Recorder> R& Record(Component& on, std::vector<std::string>& log, std::string label) {
    auto& r = on.Owner().AddComponent<R>();
    r.log = &log;
    r.label = std::move(label);
    return r;
}

/// Runs one frame so that queued input goes through the router.
inline void Frame() { World::Get().Tick(0.02); }

inline void Tap(int id, Vec2 p) {
    PointerInput::Press(id, p);
    PointerInput::Release(id, p);
    Frame();
}

} // namespace uitest
