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

namespace engine::ui::internal {

void AddCanvas(Canvas& canvas);
void RemoveCanvas(Canvas& canvas);
uint64_t NextCanvasSequence();

/// Canvases that sort on their own and are shown (their canvas chain enabled), bottom first.
const std::vector<Canvas*>& SortedCanvases();

/// A canvas, graphic or rectangle component came or went: listed graphics are built again.
void StructureChanged();
uint64_t StructureVersion();
/// Graphics count, so that canvas lists have room before the first pointer event needs them.
void GraphicCreated();
void GraphicDestroyed();

/// The graphics of `root`'s tree in hierarchy order, shown or not (callers check
/// IsActiveAndEnabled), leaving out those under disabled nested canvases and nested canvases that
/// sort on their own. Kept per canvas and built again only when the hierarchy, a nested canvas or
/// the set of graphics changed, so pointer events walk no components.
const std::vector<Graphic*>& ListedGraphics(Canvas& root);

/// Sizes root canvases to the screen and re-applies every rectangle under them.
void LayoutAll();

/// Calls `fn(graphic)` for each shown, enabled graphic of `root`'s tree in hierarchy order,
/// skipping inactive objects, disabled nested canvases and nested canvases that sort on their own;
/// from the canvas's cached list of graphics.
template <class F> void ForEachListedGraphic(Canvas& root, F&& fn);

} // namespace engine::ui::internal

#include "engine/ui/internal/CanvasWalk.h"
