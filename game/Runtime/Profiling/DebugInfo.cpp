/*
 * Finds the text label beside it at creation and writes the graphics API's name into it at start,
 * or logs an error without one.
 */
#include "Runtime/Profiling/DebugInfo.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/DeviceInfo.h"

ENGINE_REGISTER_COMPONENT(Ostrane::Runtime::Profiling::DebugInfo, "Ostrane.Runtime.Profiling.DebugInfo")

namespace Ostrane::Runtime::Profiling {

void DebugInfo::OnCreate() { label = GetComponent<engine::Text>(); }

void DebugInfo::OnStart() {
    // Reported here and not at creation, where a failed lookup just leaves the label empty.
    if (!label) {
        engine::Log::Error("DebugInfo on '{}': there is no text label on this object", Owner().Name());
        return;
    }
    label->SetText("Current graphics API: " + engine::DeviceInfo::GraphicsApiName());
}

} // namespace Ostrane::Runtime::Profiling
