/*
 * Turns the crowd aimer's reports into timed shots. Subscribe hooks AimHandler to the aimer,
 * AimHandler starts or stops the timer, and OnFixedStep asks the animator for an attack whenever
 * the timer has run out. Damage is not dealt there but later, in SendDamage.
 */
#include "Runtime/WeaponSystem/Weapon.h"

#include "Game/LevelBuilder.h"
#include "Runtime/CharacterSystem/Character.h"
#include "Runtime/CharacterSystem/CharacterAimer.h"
#include "Runtime/CharacterSystem/CharacterAnimator.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(Ostrane::Runtime::WeaponSystem::Weapon, "Ostrane.Runtime.WeaponSystem.Weapon")

namespace Ostrane::Runtime::WeaponSystem {

void Weapon::Fields(engine::FieldVisitor& v) {
    v("character", character);
    v("characterAnimator", characterAnimator);
    v("cooldown", cooldown);
    v("delay", delay);
    v("damage", damage);
}

void Weapon::OnStart() {
    // A member placed in the crowd follows the aimer from its start; a recruit from Activate.
    if (characterAnimator && characterAnimator->Activated()) Subscribe();
}

void Weapon::Activate() {
    LevelBuilder* builder = LevelBuilder::Instance();
    character = builder ? builder->Character() : nullptr;
    Subscribe();
    if (!character) return;
    // A target chosen before this weapon subscribed will not be announced to it again by
    // subscribing, so it is handed over directly.
    if (IDamageable* current = character->GetCharacterAimer() ? character->GetCharacterAimer()->Target() : nullptr)
        AimHandler(current);
}

void Weapon::Subscribe() {
    CharacterSystem::CharacterAimer* aimer = character ? character->GetCharacterAimer() : nullptr;
    if (!aimer) {
        engine::Log::Warning("Weapon on '{}' has no crowd aimer to follow", Owner().Name());
        return;
    }
    // OnStart and Activate can both get here for the same crowd; a second binding would make the
    // handler run twice per report.
    if (subscribedTo_ == character.Get()) return;
    aimer->onAim += engine::Bind(this, &Weapon::AimHandler);
    subscribedTo_ = character;
}

void Weapon::OnDestroy() {
    // Unsubscribing goes through subscribedTo_, since Activate may have replaced character in the
    // meantime.
    if (subscribedTo_)
        if (auto* aimer = subscribedTo_->GetCharacterAimer()) aimer->onAim -= engine::Bind(this, &Weapon::AimHandler);
}

void Weapon::OnFixedStep() {
    if (!isShooting || !characterAnimator || !characterAnimator->IsAlive()) return;
    if (time < cooldown) {
        time += engine::Time::FixedDeltaTime();
        return;
    }
    characterAnimator->AnimateShoot(*this);
    time = 0;
}

void Weapon::AimHandler(IDamageable* target) {
    if (!target) {
        StopShooting();
        return;
    }
    target_ = target;
    // A change of target while shooting leaves the timer alone, so the opening delay is not paid
    // again.
    if (!isShooting) StartShooting();
}

void Weapon::StartShooting() {
    isShooting = true;
    // The timer may start below zero. With cooldown 0.25 and delay 1 it starts at -0.75 and needs
    // 1 s to reach the threshold; after a shot it restarts at 0 and needs only 0.25 s.
    time = cooldown - delay;
}

void Weapon::StopShooting() {
    target_ = nullptr;
    isShooting = false;
}

void Weapon::SendDamage() {
    // The target may have died or gone between the attack request and its "Shoot" event.
    if (IDamageable* target = target_.Get()) target->TakeDamage(damage);
}

} // namespace Ostrane::Runtime::WeaponSystem
