#pragma once
// NonDrawingGraphic: a graphic that draws nothing and never asks for a redraw, but keeps its
// rectangle as a pointer hit area, so full-screen touch areas cost nothing to render.
#include "engine/ui/Graphic.h"

namespace Ostrane::Runtime::InterfaceSystem {

class NonDrawingGraphic : public engine::Graphic {
public:
    void SetVerticesDirty() override {}
    void SetMaterialDirty() override {}

protected:
    void OnPopulateMesh(engine::UiMesh& mesh) override { mesh.Clear(); }
};

} // namespace Ostrane::Runtime::InterfaceSystem
