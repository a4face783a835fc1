#pragma once
// JoystickController: the joystick's knob. It follows the main touch pad: on a press it shows the
// ring and itself under the finger, on a drag it follows the finger inside the ring (clamped to the
// ring's edge beyond the radius), on a release it hides both. Display only: it computes no input.
#include "Runtime/IntefaceSystem/JoystickBaseController.h"

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/PointerData.h"
#include "engine/ui/RectTransform.h"

class TouchPad;

namespace Ostrane::Runtime::IntefaceSystem {

class JoystickController : public engine::Component {
public:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override {
        v("renderer", renderer);
        v("rectTransform", rectTransform);
        v("joysticBase", joysticBase);
    }

    engine::Ref<engine::CanvasRenderer> renderer;
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Ref<JoystickBaseController> joysticBase;
    engine::Vec2 joystickCenter{0, 0};

private:
    void PointerDownHandler(engine::PointerData& data);
    void DragHandler(engine::PointerData& data);
    void PointerUpHandler(engine::PointerData& data);
    void SetAlpha(float alpha);

    engine::Ref<TouchPad> subscribed_;
};

} // namespace Ostrane::Runtime::IntefaceSystem
