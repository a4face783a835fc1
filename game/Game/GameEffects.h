#pragma once
// GameEffects: shows the pooled effects on the game's own events, so nothing in the game's steps
// calls the pool. When a level is won (WinEvent) a coin shower falls at `winPoint`, in front of the
// result camera.
#include "Framework/Visual/VFXController.h"
#include "Framework/Visual/VFXtypes.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class GameEffects : public engine::Component {
public:
    void OnStart() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override;

    engine::Ref<Pelkor::Visual::VFXController> vfx;
    engine::Ref<engine::Transform> winPoint;
    Pelkor::Visual::VFXtypes::VFXTypes winEffect = Pelkor::Visual::VFXtypes::VFXTypes::coinShower;

private:
    void WinHandler(bool win);
    bool subscribed_ = false;
};
