#pragma once
// BarrelController: an explosive barrel the crowd can target and shoot. The first hit of any amount
// arms it: it stops being a target, starts its explosion effect and, `delay` later, hides itself
// and damages every damageable within `radius` on `enemyMask`, arming the barrels there in turn.
#include "Runtime/CharacterSystem/IDamageable.h"

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Ref.h"

namespace engine {
class MeshRenderer;
class ParticleSystem;
} // namespace engine

namespace Ostrane::Runtime::CharacterSystem {

class BarrelController : public engine::Component, public IDamageable {
public:
    bool IsAlive() const { return isAlive; }

    // IDamageable
    engine::Transform* LookAtSelf() const override { return lookAtSelf.Get(); }
    engine::Collider* Collider() const override { return collider.Get(); }
    /// Arms the barrel, whatever the amount; later calls are ignored.
    void TakeDamage(float damage) override;
    /// The blast: hides the barrel and damages what lies in its radius.
    void Explode();

    void Fields(engine::FieldVisitor& v) override;

    engine::Ref<engine::Transform> lookAtSelf;
    engine::Ref<engine::MeshRenderer> renderer;
    engine::Ref<engine::ParticleSystem> particleSystem; ///< the explosion
    engine::Ref<engine::Collider> collider;
    float delay = 0.125f; ///< seconds from arming to the blast
    float radius = 10;    ///< blast radius (m)
    float damage = 100;   ///< dealt to each damageable in the blast
    engine::LayerMask enemyMask{0};

private:
    bool isAlive = true;
};

} // namespace Ostrane::Runtime::CharacterSystem
