#include "Runtime/CharacterSystem/CharacterAimer.h"

#include "Runtime/CharacterSystem/Character.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

#include <algorithm>
#include <limits>
#include <span>

ENGINE_REGISTER_COMPONENT(Ostrane::Runtime::CharacterSystem::CharacterAimer,
                          "Ostrane.Runtime.CharacterSystem.CharacterAimer")

namespace Ostrane::Runtime::CharacterSystem {

void CharacterAimer::Fields(engine::FieldVisitor& v) {
    v("radius", radius);
    v("enemyMask", enemyMask);
    v("targetBufferLength", targetBufferLength);
    v("character", character);
}

void CharacterAimer::OnCreate() { targetBuffer.assign(static_cast<size_t>(std::max(0, targetBufferLength)), nullptr); }

bool CharacterAimer::IsCurrent(const engine::Collider* collider) const {
    IDamageable* current = target_.Get();
    return current && collider && current->Collider() == collider;
}

void CharacterAimer::SetTarget(engine::Collider* collider) {
    target_ = collider ? collider->Owner().GetComponent<IDamageable>() : nullptr;
    aiming_ = target_ != nullptr;
    if (onAim.HasSubscribers()) onAim(target_.Get());
}

void CharacterAimer::OnFixedStep() {
    targetCount = engine::Physics::OverlapSphereNonAlloc(GetTransform().Position(), radius,
                                                         std::span<engine::Collider*>(targetBuffer), enemyMask);
    if (targetCount == 1) {
        if (!IsCurrent(targetBuffer[0])) SetTarget(targetBuffer[0]);
        return;
    }
    if (targetCount == 0) {
        // A target destroyed since it was announced still counts as current: the loss is announced.
        if (aiming_) {
            target_ = nullptr;
            aiming_ = false;
            if (onAim.HasSubscribers()) onAim(nullptr);
        }
        return;
    }
    // The current target survives while it is the nearest of the colliders examined so far (the
    // first one standing in before any is examined); otherwise the nearest overall wins, ties to
    // the earlier buffer entry.
    const engine::Vec3 origin = character ? character->GetTransform().Position() : GetTransform().Position();
    float minSqrDistance = std::numeric_limits<float>::infinity();
    engine::Collider* targetCollider = targetBuffer[0];
    for (int i = 0; i < targetCount; ++i) {
        if (IsCurrent(targetCollider)) return;
        engine::Vec3 d = targetBuffer[static_cast<size_t>(i)]->GetTransform().Position() - origin;
        float sqrDistance = d.x * d.x + d.y * d.y + d.z * d.z;
        if (sqrDistance < minSqrDistance) {
            minSqrDistance = sqrDistance;
            targetCollider = targetBuffer[static_cast<size_t>(i)];
        }
    }
    SetTarget(targetCollider);
}

} // namespace Ostrane::Runtime::CharacterSystem
