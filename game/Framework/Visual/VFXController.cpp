/*
 * Keeps effect instances in one list, vfxPull, which OnStart fills from the children of
 * VFXPullHolder and createVFXPool extends. SetVFX picks or creates an instance and passes it to
 * Show, which marks it inUse and starts Lifetime; when that wait ends, vfxReset parks it.
 * currentGradient is pushed into instances both when an effect is requested and when the colour
 * changes, so effects already showing change colour too.
 */
#include "Framework/Visual/VFXController.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Instantiate.h"

ENGINE_REGISTER_COMPONENT(Pelkor::Visual::VFXController, "Pelkor.Visual.VFXController")

namespace Pelkor::Visual {

void VFXController::Fields(engine::FieldVisitor& v) {
    v("VFXPullHolder", VFXPullHolder);
    v("VFXs", VFXs);
    v("DefaultGradient", DefaultGradient);
}

void VFXController::OnStart() {
    currentGradient = DefaultGradient;
    vfxPull.clear();
    if (!VFXPullHolder) return;
    std::vector<VFX*> found;
    VFXPullHolder->GetComponentsInChildren(found);
    for (VFX* vfx : found) {
        vfxPull.emplace_back(vfx);
        vfx->Owner().SetActive(false);
    }
}

void VFXController::SetVFX(const engine::Vec3& position, VFXtypes::VFXTypes type) {
    VFX* taken = nullptr;
    for (const auto& entry : vfxPull) {
        VFX* vfx = entry.Get();
        if (!vfx) continue;
        vfx->SetGradient(currentGradient); // the ones passed over are repainted too
        if (vfx->type == type && !vfx->inUse) {
            taken = vfx;
            break;
        }
    }
    if (!taken) {
        taken = createVFXPool(type);
        if (!taken) return;
        // The loop above never saw this new instance, so it gets the gradient here.
        taken->SetGradient(currentGradient);
    }
    Show(*taken, position);
}

void VFXController::Show(VFX& vfx, const engine::Vec3& position) {
    vfx.GetTransform().SetPosition(position);
    vfx.Owner().SetActive(true);
    // Marked before the wait begins, so another SetVFX in the same frame cannot take this
    // instance.
    vfx.inUse = true;
    vfx.play();
    StartRoutine(Lifetime(engine::Ref<VFX>(&vfx)));
}

engine::Routine VFXController::Lifetime(engine::Ref<VFX> vfx) {
    // The duration is read once, here; the reference is tested again after the wait because the
    // instance may be destroyed meanwhile.
    co_await engine::Seconds{vfx ? vfx->duration : 0.0f};
    if (vfx) vfxReset(*vfx);
}

VFX* VFXController::createVFXPool(VFXtypes::VFXTypes type) {
    for (const auto& prefab : VFXs) {
        if (!prefab || prefab->type != type) continue;
        VFX* copy = engine::Instantiate(*prefab, VFXPullHolder.Get());
        if (!copy) return nullptr;
        copy->Owner().SetActive(false);
        vfxPull.emplace_back(copy);
        return copy;
    }
    // A value outside the name table is logged as its number: 7 prints "7" instead of indexing
    // past the five names.
    const int kind = static_cast<int>(type);
    using Names = engine::EnumNames<VFXtypes::VFXTypes>;
    engine::Log::Error(std::string("VFX Controller doesn`t hold prefab of type: ") +
                       (kind >= 0 && kind < Names::count ? std::string(Names::names[kind]) : std::to_string(kind)));
    return nullptr;
}

void VFXController::vfxReset(VFX& vfx) {
    // Subtracting -10 times forward adds 10 times forward, which gives (0, 0, 10).
    vfx.GetTransform().SetPosition(engine::Vec3(0) - -10.0f * engine::math::kForward);
    vfx.ResetVFX();
}

void VFXController::SetColor(const engine::Gradient& gradient) {
    currentGradient = gradient;
    for (const auto& vfx : vfxPull)
        if (vfx) vfx->SetGradient(currentGradient);
}

void VFXController::SetColor(const engine::Color& color) {
    const engine::Color opaque{color.r, color.g, color.b, 1};
    SetColor(engine::Gradient({{opaque, 0}}, {{1, 0}}));
}

} // namespace Pelkor::Visual
