/*
 * Flattens the shown graphics into one shared vertex array with a command per graphic, then
 * replays the commands as 2D quads. The registered system does both each frame: BuildUiDrawList
 * lays out, then visits canvases and their graphics bottom first, and SubmitUiDrawList keeps that
 * order.
 */
#include "engine/ui/UiDrawList.h"

#include "engine/core/World.h"
#include "engine/graphics/Draw2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/internal/CanvasRegistry.h"

#include <algorithm>

namespace engine {

struct UiDrawListBuilder {
    static void Add(Graphic& g, int order, UiDrawList& out) {
        const UiMesh& mesh = g.Mesh();
        g.materialDirty_ = false;
        if (mesh.vertices.empty()) return;
        const CanvasRenderer* r = g.GetCanvasRenderer();
        if (r && r->Cull()) return;
        Color multiply = g.Tint();
        if (r) {
            multiply = multiply * r->GetColor();
            multiply.a *= r->GetAlpha();
        }
        // All early returns come before the first push, so a skipped graphic leaves no stray
        // vertices.
        if (multiply.a <= 0) return;
        const Mat4& m = g.GetTransform().LocalToWorldMatrix();
        UiDrawCommand cmd;
        cmd.graphic = &g;
        cmd.texture = g.MainTexture();
        // Taken before this graphic's vertices are appended: after a graphic with 4 vertices, one
        // with 8 gets firstVertex 4 and vertexCount 8.
        cmd.firstVertex = static_cast<uint32_t>(out.vertices.size());
        cmd.vertexCount = static_cast<uint32_t>(mesh.vertices.size());
        cmd.sortingOrder = order;
        for (const UiVertex& v : mesh.vertices) {
            Vec4 p = m * Vec4(v.position, 0, 1);
            out.vertices.push_back({{p.x, p.y}, v.uv, v.color * multiply});
        }
        if (auto* rt = g.GetRectTransform()) {
            Vec3 c[4];
            // A rotated rectangle has no fixed lowest corner, so the bounds come from all four.
            rt->GetWorldCorners(c);
            float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
            float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
            cmd.screenRect = {x0, y0, x1 - x0, y1 - y0};
        }
        out.commands.push_back(cmd);
    }
};

// Built and submitted just before the frame is drawn.
ENGINE_REGISTER_SYSTEM(Phase::Render, kBuildFrameOrder - 10, [] {
    static UiDrawList list;
    BuildUiDrawList(list);
    SubmitUiDrawList(list);
})

void SubmitUiDrawList(const UiDrawList& list) {
    auto& out = Draw2D::Current();
    for (const UiDrawCommand& cmd : list.commands) {
        // For firstVertex 4 and vertexCount 8 this visits 4 and 8, then stops because 15 is not
        // below 12.
        for (uint32_t v = cmd.firstVertex; v + 3 < cmd.firstVertex + cmd.vertexCount; v += 4) {
            Quad2D q;
            for (int k = 0; k < 4; ++k) {
                q.corners[k] = list.vertices[v + k].position;
                q.uvs[k] = list.vertices[v + k].uv;
            }
            // A quad has a single colour, read from its first vertex.
            q.color = list.vertices[v].color;
            q.texture = cmd.texture;
            out.Add(q);
        }
    }
}

void BuildUiDrawList(UiDrawList& out) {
    out.Clear();
    // Layout comes first because the vertices below go through the world matrices.
    ui::internal::LayoutAll();
    for (Canvas* canvas : ui::internal::SortedCanvases()) {
        int order = canvas->SortingOrder();
        ui::internal::ForEachListedGraphic(*canvas, [&](Graphic& g) { UiDrawListBuilder::Add(g, order, out); });
    }
}

} // namespace engine
