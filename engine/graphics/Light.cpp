/*
 * Tracks enabled lights in one list, from which the main light is picked, and holds render
 * settings that a registry reset returns to their defaults.
 */
#include "engine/graphics/Light.h"

#include "engine/core/Fields.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(engine::Light, "Light")

namespace engine {
namespace {
ActiveList<Light>& List() {
    static ActiveList<Light> list;
    return list;
}
RenderSettings g_settings;
const bool g_reset = ResetRegistry::Add([] { g_settings = RenderSettings{}; });
} // namespace

RenderSettings& RenderSettings::Get() { return g_settings; }

// Leaves the list here too, so that it keeps no pointer to a destroyed light.
Light::~Light() { List().Remove(listSlot_); }

Light* Light::Main() {
    // List order decides between several lights; empty slots are skipped.
    for (Light* l : List().Items())
        if (l && l->Enabled()) return l;
    return nullptr;
}

void Light::Fields(FieldVisitor& v) {
    v("color", color);
    v("intensity", intensity);
}
void Light::OnEnable() { List().Add(this, listSlot_); }
void Light::OnDisable() { List().Remove(listSlot_); }

} // namespace engine
