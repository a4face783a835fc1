/*
 * Visits a canvas's graphics parents first, in two ways. WalkGraphics inspects the live
 * components; ForEachListedGraphic runs over the cached list and tests the active state at the
 * time of the call.
 */
#pragma once
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/internal/CanvasRegistry.h"

namespace engine::ui::internal {

template <class F> void WalkGraphics(SceneObject& o, Canvas& root, F& fn) {
    if (!o.ActiveInHierarchy()) return;
    for (auto& c : o.Components()) {
        if (c.get() == &root) continue;
        if (auto* nested = dynamic_cast<Canvas*>(c.get())) {
            if (!nested->Enabled() || nested->SortsOnItsOwn()) return;
        }
    }
    for (auto& c : o.Components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()))
            if (g->Enabled() && !g->PendingDestroy()) fn(*g);
    for (Transform* child : o.GetTransform().Children()) WalkGraphics(child->Owner(), root, fn);
}

template <class F> void ForEachListedGraphic(Canvas& root, F&& fn) {
    // This iterates the cached vector itself, so fn must not create graphics, which can reallocate
    // it.
    for (Graphic* g : ListedGraphics(root))
        if (g->IsActiveAndEnabled()) fn(*g);
}

} // namespace engine::ui::internal
