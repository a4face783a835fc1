#pragma once
// The user interface as draw data: every shown graphic's quads in screen pixels, bottom-most
// first (canvas sort order, then hierarchy order), one command per graphic.
//
// Each frame a render-phase system builds this list and submits its quads, in order, to the
// graphics module's 2D list (Draw2D), which draws them over every camera with alpha
// blending: untextured quads in their colour, textured ones (sprites; the font atlas, whose
// Alpha8 coverage becomes the alpha) multiplied by it.
#include "engine/graphics/Draw2D.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiMesh.h"

#include <cstdint>
#include <vector>

namespace engine {

struct UiDrawCommand {
    const Graphic* graphic = nullptr;
    const Texture* texture = nullptr; ///< null: flat colour
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0; ///< four per quad: bottom-left, top-left, top-right, bottom-right
    Rect screenRect;          ///< bounds of the graphic's rectangle, pixels
    int sortingOrder = 0;     ///< of its sorting canvas
};

struct UiDrawList {
    std::vector<UiVertex> vertices; ///< screen pixels; colours include tint and renderer alpha
    std::vector<UiDrawCommand> commands;
    void Clear() {
        vertices.clear();
        commands.clear();
    }
};

/// Lays the canvases out and fills `out` (cleared first; keeps its capacity). Graphics with no
/// quads, a culled renderer or zero alpha produce no command.
void BuildUiDrawList(UiDrawList& out);

/// Adds the list's quads to the graphics module's 2D list of this frame.
void SubmitUiDrawList(const UiDrawList& list);

} // namespace engine
