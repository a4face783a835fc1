// Pointer dispatch through a canvas of 200 graphics: time per press-drag-release and heap
// allocations per routed event (the router promises none once warm).
#include "AllocCounter.h"

#include "engine/core/Core.h"
#include "engine/ui/Ui.h"

#include <benchmark/benchmark.h>

namespace {

using namespace engine;

// Takes part in every stage of a press, drag and click, on the pad and on each box alike. The
// handlers only increment an integer, so they add no allocations to the routing being counted.
struct Counter : Component,
                 PointerDownReceiver,
                 PointerUpReceiver,
                 PointerClickReceiver,
                 DragReceiver,
                 BeginDragReceiver,
                 EndDragReceiver,
                 PointerEnterReceiver,
                 PointerExitReceiver {
    int events = 0;
    void OnPointerDown(PointerData&) override { ++events; }
    void OnPointerUp(PointerData&) override { ++events; }
    void OnPointerClick(PointerData&) override { ++events; }
    void OnDrag(PointerData&) override { ++events; }
    void OnBeginDrag(PointerData&) override { ++events; }
    void OnEndDrag(PointerData&) override { ++events; }
    void OnPointerEnter(PointerData&) override { ++events; }
    void OnPointerExit(PointerData&) override { ++events; }
};

// A full-screen pad behind a 20 × 10 grid of 199 buttons-like boxes, nested two deep.
void BuildCanvas() {
    auto& canvasObject = SceneObject::Create("Canvas");
    auto& canvas = canvasObject.AddComponent<Canvas>();
    // Cycle and the raycast benchmark aim with the same numbers this layout uses, so the canvas
    // must not rescale them.
    canvas.scaleMode = CanvasScaleMode::ConstantPixelSize;
    // With anchors and pivot all at zero, a position is simply the offset of the element's zero
    // corner from that of its parent.
    auto add = [](Transform& parent, const char* name, Vec2 at, Vec2 size) -> SceneObject& {
        auto& o = SceneObject::Create(name);
        o.GetTransform().SetParent(&parent, false);
        auto& rt = o.AddComponent<RectTransform>();
        rt.SetAnchorMin({0, 0});
        rt.SetAnchorMax({0, 0});
        rt.SetPivot({0, 0});
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(at);
        o.AddComponent<Image>();
        return o;
    };
    auto& pad = add(canvas.GetTransform(), "Pad", {0, 0}, {1080, 1920});
    pad.AddComponent<Counter>();
    for (int row = 0; row < 10; ++row) {
        // A row carries no Image and no Counter; it only adds a level of nesting between pad and
        // boxes.
        auto& strip = SceneObject::Create("Row");
        strip.GetTransform().SetParent(&pad.GetTransform(), false);
        auto& rt = strip.AddComponent<RectTransform>();
        rt.SetAnchorMin({0, 0});
        rt.SetAnchorMax({0, 0});
        rt.SetPivot({0, 0});
        rt.SetSizeDelta({1080, 60});
        rt.SetAnchoredPosition({0, 100.0f + row * 64});
        // Nine rows of 20 and a last one of 19 make 199 boxes, and the pad brings the graphics to
        // 200.
        for (int col = 0; col < (row == 9 ? 19 : 20); ++col) {
            auto& box = add(strip.GetTransform(), "Box", {10.0f + col * 53, 0}, {48, 48});
            box.AddComponent<Counter>();
        }
    }
}

// Walks the grid column by column, then row by row, repeating after 200 calls. For i = 25 the
// press is at (285, 174), inside column 5 of row 1, which covers 275 to 323 by 164 to 212. At i =
// 199 there is no box, so the press meets the pad.
void Cycle(int& i) {
    // Press on a box, drag across several, release elsewhere: press, two moves, release.
    float x = 20.0f + static_cast<float>(i % 20) * 53;
    float y = 110.0f + static_cast<float>((i / 20) % 10) * 64;
    PointerInput::Press(0, {x, y});
    // This lands 50 units from the box's left edge, in the gap between boxes 48 wide and 53 apart,
    // so the pad is under the pointer.
    PointerInput::Move(0, {x + 40, y + 5});
    // Two columns over and one row on, where the grid still has a box there.
    PointerInput::Move(0, {x + 120, y + 70});
    PointerInput::Release(0, {x + 120, y + 70});
    PointerRouter::Process();
    ++i;
}

void BM_PointerDispatch200Graphics(benchmark::State& state) {
    ResetRegistry::ResetAll();
    BuildCanvas();
    int i = 0;
    // Two full passes over the 200 press positions, so buffers have grown before counting starts.
    for (int warm = 0; warm < 400; ++warm) Cycle(i);
    uint64_t before = static_cast<uint64_t>(bench::Allocations());
    int64_t cycles = 0;
    for (auto _ : state) {
        Cycle(i);
        ++cycles;
    }
    uint64_t allocations = static_cast<uint64_t>(bench::Allocations()) - before;
    // Four events a cycle: the press, two moves and the release.
    state.SetItemsProcessed(cycles * 4);
    state.counters["allocs_per_event"] = static_cast<double>(allocations) / static_cast<double>(cycles * 4);
    ResetRegistry::ResetAll();
}
BENCHMARK(BM_PointerDispatch200Graphics);

void BM_Raycast200Graphics(benchmark::State& state) {
    ResetRegistry::ResetAll();
    BuildCanvas();
    PointerHit hit;
    uint64_t before = static_cast<uint64_t>(bench::Allocations());
    int64_t n = 0;
    for (auto _ : state) {
        // Height 120 is within row 0 (100 to 148) and x falls 20 units into a box, so the casts
        // sweep that row's 20 boxes in turn.
        benchmark::DoNotOptimize(PointerRouter::Raycast({30.0f + (n % 20) * 53, 120}, hit));
        ++n;
    }
    state.counters["allocs_per_raycast"] =
        static_cast<double>(static_cast<uint64_t>(bench::Allocations()) - before) / static_cast<double>(n);
    ResetRegistry::ResetAll();
}
BENCHMARK(BM_Raycast200Graphics);

} // namespace

BENCHMARK_MAIN();
