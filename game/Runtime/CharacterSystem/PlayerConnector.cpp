/*
 * Recruits a neutral bystander when its collider enters this member's trigger volume, by calling
 * PlayerConnect on the bystander's own CharacterAnimator.
 */
#include "Runtime/CharacterSystem/PlayerConnector.h"

#include "Runtime/CharacterSystem/CharacterAnimator.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"

ENGINE_REGISTER_COMPONENT(Ostrane::Runtime::CharacterSystem::PlayerConnector,
                          "Ostrane.Runtime.CharacterSystem.PlayerConnector")

namespace Ostrane::Runtime::CharacterSystem {

void PlayerConnector::Fields(engine::FieldVisitor& v) {
    v("characterAnimator", characterAnimator);
    v("collider", collider);
}

void PlayerConnector::OnTriggerEnter(engine::Collider& other) {
    // Trigger callbacks reach every component of both objects: only our own volume recruits.
    if (!collider || !collider->Enabled()) return;
    // Checked before the component lookup: an object that has a CharacterAnimator but not the
    // neutral tag must not be asked to connect again.
    if (!other.Owner().CompareTag(CharacterAnimator::neutralTagRef)) return;
    if (auto* recruit = other.Owner().GetComponent<CharacterAnimator>()) recruit->PlayerConnect();
}

} // namespace Ostrane::Runtime::CharacterSystem
