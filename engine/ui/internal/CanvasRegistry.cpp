/*
 * Keeps the process-wide list of enabled canvases and, per canvas, a cached list of its graphics.
 * Creating or removing things bumps a version number instead of touching the caches;
 * ListedGraphics compares versions on its next call and walks the tree again if they differ.
 * SortedCanvases is refilled from the enabled list on each call, and LayoutAll works from the same
 * list.
 */
#include "engine/ui/internal/CanvasRegistry.h"

#include "engine/core/ResetRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <memory>

namespace engine::ui::internal {
namespace {
std::vector<Canvas*>& Enabled() {
    static std::vector<Canvas*> list;
    return list;
}
std::vector<Canvas*>& Sorted() {
    static std::vector<Canvas*> list;
    return list;
}
uint64_t sequence = 0;
// Starts at 1 while a new Listing holds 0, so a fresh listing is never taken as current before its
// first walk.
uint64_t structure = 1;
size_t liveGraphics = 0;
constexpr size_t kNestedRoom = 8;

// One canvas's graphics, with the nested canvases the list depends on as they were when built.
struct Listing {
    struct Nested {
        Canvas* canvas;
        bool enabled;
        bool overrideSorting;
    };
    Canvas* canvas = nullptr;
    uint64_t structure = 0;
    uint64_t hierarchy = 0;
    std::vector<Graphic*> graphics;
    std::vector<Nested> nested;

    bool Current() const {
        // Versions are compared before the nested pointers are followed: RemoveCanvas bumps the
        // structure version, so a listing that names a removed canvas stops here.
        if (structure != StructureVersion() || hierarchy != Transform::HierarchyVersion()) return false;
        for (const Nested& n : nested)
            if (n.canvas->Enabled() != n.enabled || n.canvas->OverrideSorting() != n.overrideSorting) return false;
        return true;
    }
};

std::vector<std::unique_ptr<Listing>>& Listings() {
    static std::vector<std::unique_ptr<Listing>> list;
    return list;
}

// Empties the lists but leaves the counters running, so version and sequence numbers do not repeat
// after a reset.
const bool registered = ResetRegistry::Add([] {
    Enabled().clear();
    Sorted().clear();
    Listings().clear();
});

// Inactive objects stay in the list (the caller checks), so activating one changes nothing here.
void ListTree(SceneObject& o, Canvas& root, Listing& l) {
    for (auto& c : o.Components()) {
        // The root may itself sort on its own, which would end its own walk at the test below.
        if (c.get() == &root) continue;
        if (auto* nested = dynamic_cast<Canvas*>(c.get())) {
            // Recorded before the test, so a canvas whose subtree is left out is still watched,
            // and enabling it later makes the listing stale.
            l.nested.push_back({nested, nested->Enabled(), nested->OverrideSorting()});
            if (!nested->Enabled() || nested->SortsOnItsOwn()) return;
        }
    }
    for (auto& c : o.Components())
        if (auto* g = dynamic_cast<Graphic*>(c.get())) l.graphics.push_back(g);
    for (Transform* child : o.GetTransform().Children()) ListTree(child->Owner(), root, l);
}

// A canvas is shown when every canvas above it is enabled (objects are checked by the walk).
bool Shown(const Canvas& c) {
    for (Transform* p = c.GetTransform().Parent(); p; p = p->Parent())
        if (auto* above = p->Owner().GetComponent<Canvas>())
            if (!above->Enabled()) return false;
    return c.Owner().ActiveInHierarchy() && c.Enabled();
}

void ApplyTree(SceneObject& o) {
    if (!o.ActiveInHierarchy()) return;
    // The parent's rectangle is applied before its children's; an inactive object ends the walk
    // for its whole subtree.
    if (auto* rt = o.GetComponent<RectTransform>()) rt->Apply();
    for (Transform* child : o.GetTransform().Children()) ApplyTree(child->Owner());
}
} // namespace

void StructureChanged() { ++structure; }
uint64_t StructureVersion() { return structure; }

void GraphicCreated() {
    StructureChanged();
    ++liveGraphics;
    // Grows to at least double: with capacity 8 and a ninth graphic, the new room is max(9, 16) =
    // 16.
    for (auto& l : Listings())
        if (l->graphics.capacity() < liveGraphics)
            l->graphics.reserve(std::max(liveGraphics, 2 * l->graphics.capacity()));
}

void GraphicDestroyed() {
    StructureChanged();
    // The count is unsigned, so going below zero would wrap to a huge value and be used as a
    // reserve size.
    if (liveGraphics > 0) --liveGraphics;
}

// Made when the canvas is enabled, with room for every graphic there is.
Listing& ListingFor(Canvas& canvas) {
    for (auto& entry : Listings())
        if (entry->canvas == &canvas) return *entry;
    // Held by pointer, so references to a Listing stay valid when the outer vector grows.
    auto l = std::make_unique<Listing>();
    l->canvas = &canvas;
    l->graphics.reserve(liveGraphics);
    l->nested.reserve(kNestedRoom);
    Listings().push_back(std::move(l));
    return *Listings().back();
}

// The returned reference is to the cached list itself; a later rebuild changes it in place, and
// RemoveCanvas for this root ends its life.
const std::vector<Graphic*>& ListedGraphics(Canvas& root) {
    Listing* l = &ListingFor(root);
    if (!l->Current()) {
        l->graphics.clear();
        l->nested.clear();
        ListTree(root.Owner(), root, *l);
        l->structure = structure;
        l->hierarchy = Transform::HierarchyVersion();
    }
    return l->graphics;
}

void AddCanvas(Canvas& canvas) {
    StructureChanged();
    ListingFor(canvas);
    auto& list = Enabled();
    // Adding a canvas twice keeps one entry, so it is neither laid out nor drawn twice.
    if (std::find(list.begin(), list.end(), &canvas) == list.end()) list.push_back(&canvas);
}

void RemoveCanvas(Canvas& canvas) {
    StructureChanged();
    std::erase_if(Listings(), [&](const std::unique_ptr<Listing>& l) { return l->canvas == &canvas; });
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), &canvas), list.end());
    // The sorted list outlives the call that filled it, so the pointer must go from here too.
    auto& sorted = Sorted();
    sorted.erase(std::remove(sorted.begin(), sorted.end(), &canvas), sorted.end());
}

uint64_t NextCanvasSequence() { return ++sequence; }

const std::vector<Canvas*>& SortedCanvases() {
    auto& out = Sorted();
    out.clear();
    for (Canvas* c : Enabled())
        if (c->SortsOnItsOwn() && Shown(*c)) out.push_back(c);
    // Insertion sort: stable, allocation-free, and the list is short and nearly sorted.
    for (size_t i = 1; i < out.size(); ++i) {
        Canvas* c = out[i];
        size_t j = i;
        // Equal orders fall back to the sequence number. Orders 2, 0, 0 with sequences 1, 2, 3
        // come out as sequences 2, 3, 1.
        auto before = [](const Canvas* a, const Canvas* b) {
            if (a->SortingOrder() != b->SortingOrder()) return a->SortingOrder() < b->SortingOrder();
            return a->Sequence() < b->Sequence();
        };
        while (j > 0 && before(c, out[j - 1])) {
            out[j] = out[j - 1];
            --j;
        }
        out[j] = c;
    }
    return out;
}

void LayoutAll() {
    for (Canvas* c : Enabled()) {
        if (!c->IsRootCanvas()) continue;
        // The root is sized before the rectangles under it are applied. Nested canvases are
        // skipped as starting points because the root's walk reaches them.
        c->UpdateLayout();
        ApplyTree(c->Owner());
    }
}

} // namespace engine::ui::internal
