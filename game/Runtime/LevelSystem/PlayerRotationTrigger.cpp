/*
 * Turns the whole crowd once when a tagged collider enters the volume. OnCreate settles which
 * collider is the volume, and OnTriggerEnter switches it off and then writes the heading to the
 * root transform of the character held by the level builder.
 */
#include "Runtime/LevelSystem/PlayerRotationTrigger.h"

#include "Game/LevelBuilder.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(Ostrane::Runtime::LevelSystem::PlayerRotationTrigger,
                          "Ostrane.Runtime.LevelSystem.PlayerRotationTrigger")

namespace Ostrane::Runtime::LevelSystem {

void PlayerRotationTrigger::Fields(engine::FieldVisitor& v) {
    v("angle", angle);
    v("collider", collider);
}

void PlayerRotationTrigger::OnCreate() {
    if (!collider) collider = GetComponent<engine::Collider>();
}

void PlayerRotationTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!other.Owner().CompareTag(playerTagRef)) return;
    // Switched off before the crowd is looked up, so the volume is spent even when the lookup
    // below fails.
    if (collider) collider->SetEnabled(false);
    LevelBuilder* builder = LevelBuilder::Instance();
    auto crowd = builder ? builder->Character() : engine::Ref<CharacterSystem::Character>();
    if (!crowd) {
        engine::Log::Error("PlayerRotationTrigger on '{}': there is no crowd to turn", Owner().Name());
        return;
    }
    engine::Transform& root = crowd->GetTransform();
    const engine::Vec3 euler = root.EulerAngles();
    // With euler (0, 30, 0) and angle 90 the result is (0, 90, 0), not 120; x and z keep their
    // values.
    root.SetEulerAngles({euler.x, angle, euler.z});
}

} // namespace Ostrane::Runtime::LevelSystem
