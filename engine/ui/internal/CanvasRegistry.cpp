#include "engine/ui/internal/CanvasRegistry.h"

#include "engine/core/ResetRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine::ui_internal {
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
const bool registered = ResetRegistry::Add([] {
    Enabled().clear();
    Sorted().clear();
});

// A canvas is shown when every canvas above it is enabled (objects are checked by the walk).
bool Shown(const Canvas& c) {
    for (Transform* p = c.GetTransform().Parent(); p; p = p->Parent())
        if (auto* above = p->Owner().GetComponent<Canvas>())
            if (!above->Enabled()) return false;
    return c.Owner().ActiveInHierarchy() && c.Enabled();
}

void ApplyTree(SceneObject& o) {
    if (!o.ActiveInHierarchy()) return;
    if (auto* rt = o.GetComponent<RectTransform>()) rt->Apply();
    for (Transform* child : o.GetTransform().Children()) ApplyTree(child->Owner());
}
} // namespace

void AddCanvas(Canvas& canvas) {
    auto& list = Enabled();
    if (std::find(list.begin(), list.end(), &canvas) == list.end()) list.push_back(&canvas);
}

void RemoveCanvas(Canvas& canvas) {
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), &canvas), list.end());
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
        c->UpdateLayout();
        ApplyTree(c->Owner());
    }
}

} // namespace engine::ui_internal
