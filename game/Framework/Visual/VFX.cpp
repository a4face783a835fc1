/*
 * Shows, colours and retires one effect instance. Both colour setters share Paint and differ only
 * in the mode they pass; unset references in either list are skipped.
 */
#include "Framework/Visual/VFX.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(Pelkor::Visual::VFX, "Pelkor.Visual.VFX")

namespace Pelkor::Visual {

void VFX::Fields(engine::FieldVisitor& v) {
    v("type", type);
    v("duration", duration);
    v("VFXI", VFXI);
    v("PS", PS);
    v("paintable", paintable);
}

void VFX::play() {
    Owner().SetActive(true);
    for (const auto& system : PS)
        if (system) system->Play();
}

void VFX::Paint(const engine::Gradient& gradient, engine::GradientColorMode mode) {
    for (const auto& system : paintable) {
        if (!system) continue;
        // A reference, so the writes reach the system's own settings.
        engine::MinMaxGradient& start = system->main.startColor;
        start.mode = mode;
        start.gradientMax = gradient;
    }
}

void VFX::SetGradient(const engine::Gradient& gradient) { Paint(gradient, engine::GradientColorMode::RandomColor); }
void VFX::SetColor(const engine::Gradient& gradient) { Paint(gradient, engine::GradientColorMode::Gradient); }

void VFX::ResetVFX() {
    Owner().SetActive(false);
    // play() does not set inUse, so whoever takes the instance from the pool must mark it.
    inUse = false;
}

} // namespace Pelkor::Visual
