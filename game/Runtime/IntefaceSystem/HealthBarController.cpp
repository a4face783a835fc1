/*
 * Shows the crowd's health as a strip that appears on damage and hides again after a delay. It
 * subscribes to the crowd's events on creation and unsubscribes on destruction, so the character
 * and both sprites must be assigned before OnCreate runs.
 */
#include "Runtime/IntefaceSystem/HealthBarController.h"

#include "engine/core/DelayRoutine.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(Ostrane::Runtime::IntefaceSystem::HealthBarController,
                          "Ostrane.Runtime.IntefaceSystem.HealthBarController")

namespace Ostrane::Runtime::IntefaceSystem {

void HealthBarController::OnCreate() {
    character->onDamage += engine::Bind(this, &HealthBarController::DamageHandler);
    character->onDeath += engine::Bind(this, &HealthBarController::DeathHandler);
    oneDiv = 1 / character->MaxHealth();
    SetVisible(false);
}

void HealthBarController::OnDestroy() {
    // The crowd may be gone before the bar, and then there is nothing left to unsubscribe from.
    if (!character) return;
    character->onDamage -= engine::Bind(this, &HealthBarController::DamageHandler);
    character->onDeath -= engine::Bind(this, &HealthBarController::DeathHandler);
}

void HealthBarController::SetVisible(bool visible) {
    background->SetEnabled(visible);
    value->SetEnabled(visible);
}

void HealthBarController::DamageHandler(float health) {
    SetVisible(true);
    const float f = health * oneDiv;
    // Set as computed, even at or below 0: a sprite with no positive length draws nothing.
    value->SetSize({f * maxLength, value->Size().y});
    engine::Transform& strip = value->GetTransform();
    engine::Vec3 p = strip.LocalPosition();
    // With maxLength 2 and f 0.5 the strip is 1 long and centred at -0.5, so it spans -1 to 0.
    p.x = -(maxLength / 2 - maxLength * f / 2); // the left end stays at -maxLength / 2
    strip.SetLocalPosition(p);
    // Without this, the timer of an earlier hit would hide the bar too soon after the latest one.
    if (showRoutine) StopRoutine(showRoutine);
    showRoutine = StartRoutine(engine::DelayRoutine(showDelay, [this] { SetVisible(false); }));
}

void HealthBarController::DeathHandler() { SetVisible(false); }

} // namespace Ostrane::Runtime::IntefaceSystem
