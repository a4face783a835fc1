/*
 * Registers the camera holder, exposes its four references as named fields and keeps the accepted
 * instance's object across scene loads.
 */
#include "Framework/CameraSystem/CameraManager.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

ENGINE_REGISTER_COMPONENT(Pelkor::CameraSystem::CameraManager, "Pelkor.CameraSystem.CameraManager")

namespace Pelkor::CameraSystem {

void CameraManager::Fields(engine::FieldVisitor& v) {
    v("gameplayCamera", gameplayCamera);
    v("resultCamera", resultCamera);
    v("gameplayData", gameplayData);
    v("resultData", resultData);
}

void CameraManager::OnCreate() {
    // The base call goes first: the IsInstance() test below depends on the singleton set-up.
    SingletonComponent::OnCreate();
    if (!IsInstance()) return; // a rejected duplicate leaves its object alone
    engine::World::Get().MarkSurvivor(Owner());
}

} // namespace Pelkor::CameraSystem
