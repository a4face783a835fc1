/*
 * Holds the one 2D draw list that callers share through Current(), and appends axis-aligned
 * rectangles to it as four-corner quads.
 */
#include "engine/graphics/Draw2D.h"

#include "engine/core/ResetRegistry.h"

namespace engine {
namespace {
Draw2D g_current;
const bool g_reset = ResetRegistry::Add([] { g_current.Clear(); });
} // namespace

Draw2D& Draw2D::Current() { return g_current; }

void Draw2D::AddQuad(Vec2 min, Vec2 max, Color color, const Texture* texture, Vec2 uvMin, Vec2 uvMax, Vec4 clip) {
    Quad2D q;
    // Corners and texture coordinates must run in the same order, or the image would turn or flip.
    q.corners = {Vec2{min.x, min.y}, Vec2{min.x, max.y}, Vec2{max.x, max.y}, Vec2{max.x, min.y}};
    q.uvs = {Vec2{uvMin.x, uvMin.y}, Vec2{uvMin.x, uvMax.y}, Vec2{uvMax.x, uvMax.y}, Vec2{uvMax.x, uvMin.y}};
    q.color = color;
    q.texture = texture;
    q.clip = clip;
    quads_.push_back(q);
}

} // namespace engine
