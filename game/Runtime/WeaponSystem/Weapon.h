#pragma once
// Weapon: follows the crowd's target selection. While the crowd has a target a fire timer runs in
// fixed steps; each time it expires the carrying member plays its next attack, whose "Shoot" event
// comes back to SendDamage. The base weapon deals its damage straight to the target.
#include "Runtime/CharacterSystem/IDamageable.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Ostrane::Runtime::CharacterSystem {
class Character;
class CharacterAnimator;
} // namespace Ostrane::Runtime::CharacterSystem

namespace Ostrane::Runtime::WeaponSystem {

class Weapon : public engine::Component {
public:
    using IDamageable = CharacterSystem::IDamageable;

    /// The target last reported by the aimer (null when none or gone).
    IDamageable* Target() const { return target_.Get(); }
    bool IsShooting() const { return isShooting; }
    float Time() const { return time; }

    /// Joins the crowd's target selection: called when the carrying member is recruited.
    virtual void Activate();
    /// The member's "Shoot" animation event.
    virtual void SendDamage();

    void OnStart() override;
    void OnFixedStep() final;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override;

    engine::Ref<CharacterSystem::Character> character;
    engine::Ref<CharacterSystem::CharacterAnimator> characterAnimator;
    float cooldown = 0.25f; ///< fire-timer threshold between two shots (s)
    float delay = 1.0f;     ///< wait before the first shot once a target is reported (s)
    float damage = 1.0f;    ///< dealt by the base SendDamage
    bool isShooting = false;
    float time = 0; ///< the fire timer (s)

protected:
    void AimHandler(IDamageable* target);
    void StartShooting();
    void StopShooting();

private:
    void Subscribe();
    engine::Ref<IDamageable> target_;
    engine::Ref<CharacterSystem::Character> subscribedTo_;
};

} // namespace Ostrane::Runtime::WeaponSystem
