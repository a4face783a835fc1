#pragma once
// BillboardController: after every frame's updates, turns its object to face the same way as the
// gameplay camera (parallel to the view direction, not aimed at the camera's position), so signs
// and bars read flat on screen wherever they stand.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Ostrane::Runtime::MeshUtility {

class BillboardController : public engine::Component {
public:
    engine::Transform& Transform() const { return *transform_.Get(); }

    void OnCreate() override { transform_ = &GetTransform(); }
    void OnLateFrame() override;

private:
    engine::Ref<engine::Transform> transform_;
};

} // namespace Ostrane::Runtime::MeshUtility
