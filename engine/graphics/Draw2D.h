#pragma once
// Draw2D: the screen-space draw list drawn on top of every camera, for the user interface.
//
// Submitting: any module adds quads during the frame (before the render phase builds the frame,
// e.g. from a Render-phase system with order below kBuildFrameOrder, or in OnLateFrame):
//
//   auto& list = engine::Draw2D::Current();
//   list.AddQuad({x0, y0}, {x1, y1}, color);                       // solid rectangle
//   list.AddQuad({x0, y0}, {x1, y1}, color, atlas, {u0, v0}, {u1, v1}); // textured (font glyph)
//   list.Add(quad);                                               // four free corners
//
// Coordinates are screen pixels, origin at the bottom left, y up. Quads draw in submission order
// with alpha blending; a texture's colour is multiplied by the quad colour (an Alpha8 texture, a
// font atlas, gives white with the texture's coverage as alpha). An optional clip rectangle
// (pixels, x0, y0, x1, y1) scissors a quad. The list is emptied after each frame is drawn.
#include "engine/core/Math.h"
#include "engine/graphics/Texture.h"

#include <array>
#include <vector>

namespace engine {

/// Render-phase system orders: particles step first, then the UI submits, then the frame is built.
inline constexpr int kSimulateParticlesOrder = -100;
inline constexpr int kBuildFrameOrder = 1000;

struct Quad2D {
    std::array<Vec2, 4> corners{}; ///< bottom left, top left, top right, bottom right (pixels)
    std::array<Vec2, 4> uvs{Vec2{0, 0}, Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}};
    Color color = Color::White();
    const Texture* texture = nullptr; ///< null: untextured; must live until the frame is drawn
    Vec4 clip{0, 0, 0, 0};            ///< x0, y0, x1, y1; all zero: no clipping
};

class Draw2D {
public:
    /// The list the current frame collects.
    static Draw2D& Current();

    void Add(const Quad2D& q) { quads_.push_back(q); }
    void AddQuad(Vec2 min, Vec2 max, Color color, const Texture* texture = nullptr, Vec2 uvMin = {0, 0},
                 Vec2 uvMax = {1, 1}, Vec4 clip = Vec4(0));
    const std::vector<Quad2D>& Quads() const { return quads_; }
    void Clear() { quads_.clear(); }

private:
    std::vector<Quad2D> quads_;
};

} // namespace engine
