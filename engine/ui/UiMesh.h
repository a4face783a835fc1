#pragma once
// The geometry a graphic produces: quads of four vertices (bottom-left, top-left, top-right,
// bottom-right) in the graphic's local space, with texture coordinates and colours.
#include "engine/core/Math.h"

#include <vector>

namespace engine {

struct UiVertex {
    Vec2 position; ///< local units (draw lists: screen pixels, origin bottom left)
    Vec2 uv;       ///< texture coordinates, (0, 0) bottom left; unused for untextured quads
    Color color;
};

struct UiMesh {
    std::vector<UiVertex> vertices; ///< four per quad

    void Clear() { vertices.clear(); }
    size_t QuadCount() const { return vertices.size() / 4; }
    /// Adds a quad from `min` to `max`, texture coordinates `uvMin` to `uvMax`.
    void AddQuad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, const Color& color) {
        vertices.push_back({{min.x, min.y}, {uvMin.x, uvMin.y}, color});
        vertices.push_back({{min.x, max.y}, {uvMin.x, uvMax.y}, color});
        vertices.push_back({{max.x, max.y}, {uvMax.x, uvMax.y}, color});
        vertices.push_back({{max.x, min.y}, {uvMax.x, uvMin.y}, color});
    }
};

} // namespace engine
