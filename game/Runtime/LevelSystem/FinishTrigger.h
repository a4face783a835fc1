#pragma once
// FinishTrigger: the finish zone. Every fixed step it looks for the crowd's members within `radius`
// of itself; the first one found wins the level (place 1) and the trigger switches itself off, so
// the finish fires once. Anything else on the member layers is reported every step and never wins.
#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"

#include <vector>

namespace Ostrane::Runtime::LevelSystem {

class FinishTrigger : public engine::Component {
public:
    void OnCreate() override;
    void OnFixedStep() override;
    void Fields(engine::FieldVisitor& v) override;

    float radius = 2; ///< world units, around the component's position
    engine::LayerMask playerMask{0};
    /// One slot: only the first collider the query reports counts.
    std::vector<engine::Ref<engine::Collider>> playerBuffer;
    int colliderCount = 0;
};

} // namespace Ostrane::Runtime::LevelSystem
