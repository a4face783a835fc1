#pragma once
// DebugInfo: a diagnostic label that shows which graphics API the device renders with. It sits on
// a text object and writes its text once, when it starts.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace Ostrane::Runtime::Profiling {

class DebugInfo : public engine::Component {
public:
    void OnCreate() override;
    void OnStart() override;

private:
    /// The text label of this object, found at creation.
    engine::Ref<engine::Text> label;
};

} // namespace Ostrane::Runtime::Profiling
