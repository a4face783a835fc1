/*
 * Logs the scene's name and root count at the start and the frame total at the end, both led by
 * `message`.
 */
#include "engine/platform/BootReport.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(engine::BootReport, "BootReport")

namespace engine {

void BootReport::Fields(FieldVisitor& v) { v("message", message); }

void BootReport::OnStart() {
    // Without a scene the line still appears, with '?' and 0.
    Scene* s = Owner().GetScene();
    Log::Info("{}: scene '{}' with {} root objects", message, s ? s->Name() : "?", s ? s->Roots().size() : 0);
}

void BootReport::OnDestroy() { Log::Info("{}: {} frames", message, frames_); }

} // namespace engine
