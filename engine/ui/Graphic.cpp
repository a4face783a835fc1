/*
 * Caches the mesh of a drawable element and rebuilds it on demand. Setters just raise dirty flags;
 * the work waits until Mesh is called, which compares the rectangle with the one last built and,
 * if needed, lets OnPopulateMesh fill the cleared mesh.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/internal/CanvasRegistry.h"

namespace engine {

void Graphic::SetColor(const Color& c) {
    if (c == color_) return;
    color_ = c;
    SetVerticesDirty();
}

void Graphic::SetVerticesDirty() { verticesDirty_ = true; }
void Graphic::SetMaterialDirty() { materialDirty_ = true; }

bool Graphic::Raycast(Vec2 screenPoint) const {
    auto* rt = GetRectTransform();
    return rt && rt->ContainsScreenPoint(screenPoint);
}

Graphic::Graphic() { ui::internal::GraphicCreated(); }
Graphic::~Graphic() { ui::internal::GraphicDestroyed(); }

RectTransform* Graphic::GetRectTransform() const {
    uint64_t now = ui::internal::StructureVersion();
    // The cached pointer holds while the structure version stands still. A rectangle awaiting
    // destruction is looked up again at once, even if the version has not moved yet.
    if (rectTransformStamp_ != now || (rectTransform_ && rectTransform_->PendingDestroy())) {
        rectTransform_ = GetComponent<RectTransform>();
        rectTransformStamp_ = now;
    }
    return rectTransform_;
}
CanvasRenderer* Graphic::GetCanvasRenderer() const { return GetComponent<CanvasRenderer>(); }
Canvas* Graphic::GetCanvas() const { return GetComponentInParent<Canvas>(); }

const UiMesh& Graphic::Mesh() {
    auto* rt = GetRectTransform();
    Rect r = rt ? rt->GetRect() : Rect{};
    Vec2 pivot = rt ? rt->Pivot() : Vec2{0.5f};
    // Vertices are in local space, so size and pivot decide them; moving the element alone costs
    // no rebuild.
    if (verticesDirty_ || r.Size() != builtSize_ || pivot != builtPivot_) {
        builtSize_ = r.Size();
        builtPivot_ = pivot;
        // Cleared before filling, so a request made while OnPopulateMesh runs survives for the
        // next call.
        verticesDirty_ = false;
        mesh_.Clear();
        OnPopulateMesh(mesh_);
    }
    return mesh_;
}

void Graphic::OnPopulateMesh(UiMesh& mesh) {
    auto* rt = GetRectTransform();
    if (!rt) return;
    Rect r = rt->GetRect();
    mesh.AddQuad(r.Min(), r.Max(), {0, 0}, {1, 1}, color_);
}

void Graphic::OnCreate() {
    if (!GetComponent<CanvasRenderer>()) Owner().AddComponent<CanvasRenderer>();
    if (!GetComponent<RectTransform>()) Owner().AddComponent<RectTransform>();
}

void Graphic::Fields(FieldVisitor& v) {
    v("color", color_);
    v("raycastTarget", raycastTarget_);
}

} // namespace engine
