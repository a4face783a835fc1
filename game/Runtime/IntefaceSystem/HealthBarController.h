#pragma once
// HealthBarController: the crowd's floating health bar, two sprite renderers in the scene (a
// background and a value strip). Hidden until the crowd is hit; each hit shows the pooled health
// and restarts the hide delay; the crowd's death hides it at once. The strip's length is the
// pooled health in members' worth times `maxLength`, growing to the right from the bar's left end,
// so a crowd of several members draws it past the background.
#include "Runtime/CharacterSystem/Character.h"

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/graphics/SpriteRenderer.h"

namespace Ostrane::Runtime::IntefaceSystem {

class HealthBarController : public engine::Component {
public:
    float maxLength = 0; ///< strip length for one member's full health (local units)
    engine::Ref<engine::SpriteRenderer> background;
    engine::Ref<engine::SpriteRenderer> value; ///< sized draw mode; pivot at its centre
    float showDelay = 0;                       ///< seconds the bar stays up after the last hit
    engine::Ref<CharacterSystem::Character> character;

    void Fields(engine::FieldVisitor& v) override {
        v("maxLength", maxLength);
        v("background", background);
        v("value", value);
        v("showDelay", showDelay);
        v("character", character);
    }

    void OnCreate() override;
    void OnDestroy() override;

private:
    void DamageHandler(float health);
    void DeathHandler();
    void SetVisible(bool visible);

    engine::RoutineHandle showRoutine;
    float oneDiv = 0; ///< 1 / one member's health
};

} // namespace Ostrane::Runtime::IntefaceSystem
