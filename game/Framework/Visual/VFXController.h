#pragma once
// VFXController: a pool of short particle effects by kind. SetVFX shows an idle instance of the kind
// at a position (growing the pool from the kind's template when all are busy), tinted with the
// current gradient, and parks it again at (0, 0, 10) once its duration has passed. Instances are
// never destroyed, so the pool settles at the most effects of each kind shown at once. The lifetime
// routines belong to the controller, whose object must stay active for effects to come back.
#include "Framework/Visual/VFX.h"
#include "Framework/Visual/VFXtypes.h"

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/graphics/Gradient.h"

#include <vector>

namespace Pelkor::Visual {

class VFXController : public engine::Component {
public:
    /// Shows one effect of `type` at `position`; a kind without a template is a logged error.
    void SetVFX(const engine::Vec3& position, VFXtypes::VFXTypes type);
    /// Makes `gradient` current and repaints every pooled instance with it.
    void SetColor(const engine::Gradient& gradient);
    /// A one-colour gradient, always opaque (the colour's own alpha is not used).
    void SetColor(const engine::Color& color);
    /// Adds one idle instance of `type` to the pool; null (logged) when no template has that kind.
    VFX* createVFXPool(VFXtypes::VFXTypes type);
    /// Parks `vfx` at (0, 0, 10) and puts it back into the pool.
    void vfxReset(VFX& vfx);

    const engine::Gradient& CurrentGradient() const { return currentGradient; }
    const std::vector<engine::Ref<VFX>>& Pool() const { return vfxPull; }

    void OnStart() override;
    void Fields(engine::FieldVisitor& v) override;

    engine::Ref<engine::Transform> VFXPullHolder;
    std::vector<engine::Ref<VFX>> VFXs; ///< templates, searched in order for a kind
    engine::Gradient DefaultGradient;
    std::vector<engine::Ref<VFX>> vfxPull;
    engine::Gradient currentGradient;

private:
    void Show(VFX& vfx, const engine::Vec3& position);
    engine::Routine Lifetime(engine::Ref<VFX> vfx);
};

} // namespace Pelkor::Visual
