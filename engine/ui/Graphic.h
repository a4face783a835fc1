#pragma once
// Graphic: something drawn on a canvas inside its rectangle, and (when `raycastTarget` is set) a
// pointer hit area. It has a colour and three overridable steps: marking its vertices for a
// rebuild, marking its material for a rebuild, and filling its mesh. A subclass that replaces all
// three with nothing draws nothing but still receives pointer hits.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiMesh.h"

namespace engine {

class Canvas;
class CanvasRenderer;
class RectTransform;
class Texture;

class Graphic : public Component {
public:
    Graphic();
    ~Graphic() override;

    const Color& GetColor() const { return color_; }
    void SetColor(const Color& c);
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on) { raycastTarget_ = on; }

    /// Colour set by a selectable's state (normal, highlighted, pressed, disabled); multiplies
    /// the graphic's colour when drawn, without changing it.
    const Color& Tint() const { return tint_; }
    void SetTint(const Color& c) { tint_ = c; }

    /// Asks for the mesh to be filled again before the next draw.
    virtual void SetVerticesDirty();
    /// Asks for the texture or material to be bound again before the next draw.
    virtual void SetMaterialDirty();
    void SetAllDirty() {
        SetVerticesDirty();
        SetMaterialDirty();
    }
    bool VerticesDirty() const { return verticesDirty_; }
    bool MaterialDirty() const { return materialDirty_; }

    /// True when the screen point (pixels) hits this graphic.
    virtual bool Raycast(Vec2 screenPoint) const;

    RectTransform* GetRectTransform() const;
    /// The canvas renderer on this object (added at creation when missing), or null.
    CanvasRenderer* GetCanvasRenderer() const;
    /// The nearest canvas among this object and its parents, or null.
    Canvas* GetCanvas() const;

    /// The mesh in local space, filled again when marked dirty or when the rectangle changed.
    const UiMesh& Mesh();
    /// The texture the quads sample (a sprite's, the font atlas), or null for flat colour.
    virtual const Texture* MainTexture() const { return nullptr; }

    void Fields(FieldVisitor& v) override;
    void OnCreate() override;
    void OnEnable() override { SetAllDirty(); }

protected:
    /// Fills `mesh` (already cleared) for the rectangle; the default is one quad in the colour.
    virtual void OnPopulateMesh(UiMesh& mesh);
    void ClearDirty() { verticesDirty_ = materialDirty_ = false; }

    Color color_ = Color::White();
    bool raycastTarget_ = true;

private:
    friend struct UiDrawListBuilder;
    Color tint_ = Color::White();
    bool verticesDirty_ = true;
    bool materialDirty_ = true;
    Vec2 builtSize_{-1, -1};
    Vec2 builtPivot_{-1, -1};
    UiMesh mesh_;
    // GetRectTransform's answer, good while no graphic, rectangle or canvas component came or went.
    mutable RectTransform* rectTransform_ = nullptr;
    mutable uint64_t rectTransformStamp_ = 0;
};

} // namespace engine
