#pragma once
// InputLabel: a diagnostic label showing the latest drag: the pointer's screen position on the
// first line and its movement since the previous event on the second.
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerData.h"
#include "engine/ui/Text.h"

namespace Ostrane::Runtime::IntefaceSystem {

class InputLabel : public engine::Component {
public:
    void OnStart() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override { v("inputLabel", inputLabel); }

    engine::Ref<engine::Text> inputLabel;

private:
    void DragHandler(engine::PointerData& data);
    bool subscribed_ = false;
};

} // namespace Ostrane::Runtime::IntefaceSystem
