#pragma once
// JoystickBaseController: the joystick's ring. Hidden (alpha 0) until the knob shows it; its
// radius in screen pixels is taken once at start from its height and the root canvas's scale.
// Positions are screen pixels written as world positions: its canvas is a screen overlay.
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/RectTransform.h"

namespace Ostrane::Runtime::IntefaceSystem {

class JoystickBaseController : public engine::Component {
public:
    float Radius() const { return radius_; }
    float SqrRadius() const { return sqrRadius_; }
    /// The ring's world position (screen pixels on an overlay canvas).
    engine::Vec3 Position() const;
    engine::Vec2 AnchoredPosition() const;

    /// Centres the ring on a screen position.
    void Move(engine::Vec2 position);
    /// Hides (alpha 0) or shows (alpha 1) the ring.
    void Cull(bool cull);

    void OnCreate() override;
    void OnStart() override;
    void Fields(engine::FieldVisitor& v) override {
        v("renderer", renderer);
        v("rectTransform", rectTransform);
    }

    engine::Ref<engine::CanvasRenderer> renderer;
    engine::Ref<engine::RectTransform> rectTransform;

private:
    float radius_ = 0;
    float sqrRadius_ = 0;
};

} // namespace Ostrane::Runtime::IntefaceSystem
