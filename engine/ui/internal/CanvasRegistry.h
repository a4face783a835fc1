#pragma once
// The enabled canvases, and the walk over their graphics in drawing order (bottom to top) that
// drawing, layout and pointer hits share. Nothing here allocates once its scratch lists are warm.
#include <cstdint>
#include <vector>

namespace engine {
class Canvas;
class Graphic;
class RectTransform;
class SceneObject;
} // namespace engine

namespace engine::ui_internal {

void AddCanvas(Canvas& canvas);
void RemoveCanvas(Canvas& canvas);
uint64_t NextCanvasSequence();

/// Canvases that sort on their own and are shown (their canvas chain enabled), bottom first.
const std::vector<Canvas*>& SortedCanvases();

/// Sizes root canvases to the screen and re-applies every rectangle under them.
void LayoutAll();

/// Calls `fn(graphic)` for each shown, enabled graphic of `root`'s tree in hierarchy order,
/// skipping inactive objects, disabled nested canvases and nested canvases that sort on their own.
template <class F> void ForEachGraphic(Canvas& root, F&& fn);

} // namespace engine::ui_internal

#include "engine/ui/internal/CanvasWalk.h"
