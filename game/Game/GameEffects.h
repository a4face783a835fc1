#pragma once
// GameEffects: shows the pooled effects on the game's own events, so nothing in the game's steps
// calls the pool. When a level is won (WinEvent) a coin shower falls at `winPoint`, in front of the
// result camera. When the level builder announces a crowd (onCharacterSpawn), every member that
// joins it afterwards gets a puff where it stands (recruits are appended to the crowd's list, so the
// members past the count seen in the last step are the new ones), and every hit on the crowd
// (onDamage) a spray at the main member.
#include "Framework/Visual/VFXController.h"
#include "Framework/Visual/VFXtypes.h"
#include "Runtime/CharacterSystem/Character.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class LevelBuilder;

class GameEffects : public engine::Component {
public:
    void OnStart() override;
    void OnFixedStep() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override;

    engine::Ref<Pelkor::Visual::VFXController> vfx;
    engine::Ref<engine::Transform> winPoint;
    Pelkor::Visual::VFXtypes::VFXTypes winEffect = Pelkor::Visual::VFXtypes::VFXTypes::coinShower;
    Pelkor::Visual::VFXtypes::VFXTypes recruitEffect = Pelkor::Visual::VFXtypes::VFXTypes::plusOne;
    Pelkor::Visual::VFXtypes::VFXTypes hitEffect = Pelkor::Visual::VFXtypes::VFXTypes::spray;

private:
    void WinHandler(bool win);
    void CrowdSpawned(Ostrane::Runtime::CharacterSystem::Character& crowd);
    void DamageHandler(float health);
    bool subscribed_ = false;
    engine::Ref<LevelBuilder> builder_;
    engine::Ref<Ostrane::Runtime::CharacterSystem::Character> crowd_;
    size_t members_ = 0; ///< the crowd's member count at the last step
};
