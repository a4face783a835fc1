#pragma once
// SpriteRenderer: draws a sprite as a quad in its object's XY plane (seen from both sides), the
// pivot at the object's origin. Draw modes: Simple (the sprite's own size), Sliced (nine-slice at
// `size`) and Tiled (repeated at the sprite's size to fill `size`). It is a renderer.
#include "engine/core/Fields.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/Sprite.h"

#include <memory>

namespace engine {

enum class SpriteDrawMode { Simple, Sliced, Tiled };
template <> struct EnumNames<SpriteDrawMode> {
    static constexpr const char* const names[] = {"Simple", "Sliced", "Tiled"};
    static constexpr int count = 3;
};

class SpriteRenderer final : public Renderer {
public:
    std::shared_ptr<Sprite> sprite;
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    Color color = Color::White();
    bool flipX = false, flipY = false;

    /// Draw size in local units: honoured by Sliced and Tiled; Simple draws the sprite's own size.
    Vec2 Size() const { return size_; }
    void SetSize(Vec2 size) { size_ = size; }
    /// What is drawn: `size` in Sliced/Tiled mode, the sprite's size in Simple mode.
    Vec2 DrawnSize() const;
    /// False when the drawn size has no positive width or height: such a sprite draws nothing (a
    /// negative size never draws mirrored; flipX/flipY mirror).
    bool HasArea() const {
        Vec2 s = DrawnSize();
        return s.x > 0 && s.y > 0;
    }

    void Fields(FieldVisitor& v) override;

private:
    Vec2 size_{1, 1};
};

} // namespace engine
