#pragma once
// TargetIndicator: pulses a marker. Every fixed step it samples one loop of `scale` (uniform scale
// of `targetTransform`) and `gradient` (colour `colorName` of `renderer`, through a property block
// that keeps other overrides) at progress time / loopDuration; each enable restarts the loop at 0.
// A loopDuration of 0 or less holds the first sample (progress 0) and is warned about once.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/graphics/AnimationCurve.h"
#include "engine/graphics/Gradient.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"

#include <string>

namespace Ostrane::Runtime::PropsSystem {

class TargetIndicator : public engine::Component {
public:
    void OnEnable() override;
    void OnFixedStep() override;
    void Fields(engine::FieldVisitor& v) override;

    engine::Ref<engine::MeshRenderer> renderer;
    engine::Ref<engine::Transform> targetTransform;
    engine::AnimationCurve scale; ///< uniform scale over one loop, progress 0..1
    engine::Gradient gradient;    ///< colour over one loop
    float loopDuration = 1;       ///< seconds, > 0
    std::string colorName = "_BaseColor";
    float time = 0;     ///< seconds into the loop
    float oneDiv = 0;   ///< 1 / loopDuration (0 while the duration is not positive)
    float progress = 0; ///< time × oneDiv
    engine::Vec3 scaleVector{1};
    engine::MaterialPropertyBlock propertyBlock;
    int colorId = 0;

private:
    bool warned_ = false;
};

} // namespace Ostrane::Runtime::PropsSystem
