#pragma once
// VFX: one pooled effect instance of a kind. Shown, it activates its object and starts its particle
// systems; `paintable` systems take their start colour from a gradient. The controller puts it back
// into the pool (inactive, not in use) once `duration` has passed.
#include "Framework/Visual/VFXtypes.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/graphics/Gradient.h"
#include "engine/graphics/ParticleSystem.h"

#include <vector>

namespace Pelkor::Visual {

class VFX : public engine::Component {
public:
    /// Activates the object, then starts every system of PS in order.
    void play();
    /// Every paintable system takes a random colour from the gradient for each new particle.
    void SetGradient(const engine::Gradient& gradient);
    /// Every paintable system takes its colour along the gradient over its cycle.
    void SetColor(const engine::Gradient& gradient);
    /// Deactivates the object: back in the pool.
    void ResetVFX();

    void Fields(engine::FieldVisitor& v) override;

    VFXtypes::VFXTypes type = VFXtypes::VFXTypes::hair;
    bool inUse = false;
    float duration = 1;                    ///< seconds out of the pool once shown
    engine::Ref<engine::SceneObject> VFXI; ///< the effect's visual root, for the art
    std::vector<engine::Ref<engine::ParticleSystem>> PS;
    std::vector<engine::Ref<engine::ParticleSystem>> paintable;

private:
    void Paint(const engine::Gradient& gradient, engine::GradientColorMode mode);
};

} // namespace Pelkor::Visual
