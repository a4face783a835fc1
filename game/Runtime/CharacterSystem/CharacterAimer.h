#pragma once
// CharacterAimer: the crowd's target selection. Every fixed step it searches a sphere around itself
// on the enemy layers, keeps or picks the collider nearest to the crowd, and announces each change
// of target through onAim (null when the target is lost). The search buffer is allocated once.
#include "Runtime/CharacterSystem/IDamageable.h"

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Layers.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {
class Collider;
}

namespace Ostrane::Runtime::CharacterSystem {

class Character;

class CharacterAimer : public engine::Component {
public:
    engine::Event<IDamageable*> onAim;

    /// The current target, or null.
    IDamageable* Target() const { return target_.Get(); }
    int TargetCount() const { return targetCount; }

    void OnCreate() override;
    void OnFixedStep() override;
    void Fields(engine::FieldVisitor& v) override;

    float radius = 5; ///< search radius (m)
    engine::LayerMask enemyMask{0};
    int targetBufferLength = 10;
    engine::Ref<Character> character;

private:
    void SetTarget(engine::Collider* collider);
    bool IsCurrent(const engine::Collider* collider) const;

    std::vector<engine::Collider*> targetBuffer;
    int targetCount = 0;
    engine::Ref<IDamageable> target_;
    bool aiming_ = false; ///< a non-null target was announced and its loss not yet
};

} // namespace Ostrane::Runtime::CharacterSystem
