/*
 * Turns one finger's position into two virtual axes. Enabling registers the chosen axes by name
 * and disabling unregisters them. The pointer callbacks only choose which finger is tracked; the
 * direction is worked out in OnFrame, so a finger held still without drag events keeps steering.
 * UpdateVirtualAxes is the single place that writes the axes, both for the frame's direction and
 * for the zero on release.
 */
#include "Input/TouchPad.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/PointerRouter.h"

#include <cmath>

ENGINE_REGISTER_COMPONENT(TouchPad, "TouchPad")

void TouchPad::Fields(engine::FieldVisitor& v) {
    v("axesToUse", axesToUse);
    v("controlStyle", controlStyle);
    v("horizontalAxisName", horizontalAxisName);
    v("verticalAxisName", verticalAxisName);
    v("Xsensitivity", Xsensitivity);
    v("Ysensitivity", Ysensitivity);
}

void TouchPad::OnEnable() { CreateVirtualAxes(); }

void TouchPad::CreateVirtualAxes() {
    m_UseX = axesToUse == AxisOption::Both || axesToUse == AxisOption::OnlyHorizontal;
    m_UseY = axesToUse == AxisOption::Both || axesToUse == AxisOption::OnlyVertical;
    if (m_UseX) {
        m_HorizontalVirtualAxis = std::make_shared<engine::VirtualAxis>(horizontalAxisName);
        engine::VirtualAxes::Register(m_HorizontalVirtualAxis);
    }
    if (m_UseY) {
        m_VerticalVirtualAxis = std::make_shared<engine::VirtualAxis>(verticalAxisName);
        engine::VirtualAxes::Register(m_VerticalVirtualAxis);
    }
}

void TouchPad::OnDisable() {
    // By name: whatever is registered under our names goes, even another control's axis.
    if (engine::VirtualAxes::Exists(horizontalAxisName)) engine::VirtualAxes::Unregister(horizontalAxisName);
    if (engine::VirtualAxes::Exists(verticalAxisName)) engine::VirtualAxes::Unregister(verticalAxisName);
}

void TouchPad::UpdateVirtualAxes(engine::Vec3 value) {
    // Normalizing makes (3, 4, 0) give 0.6 and 0.8. The length check avoids dividing by zero when
    // the finger is at the centre.
    const float length = std::sqrt(value.x * value.x + value.y * value.y + value.z * value.z);
    const engine::Vec3 n = length > 1e-5f ? value / length : engine::Vec3(0);
    if (m_UseX && m_HorizontalVirtualAxis) m_HorizontalVirtualAxis->Update(n.x);
    if (m_UseY && m_VerticalVirtualAxis) m_VerticalVirtualAxis->Update(n.y);
}

void TouchPad::OnPointerDown(engine::PointerData& data) {
    if (eventData) return; // one finger at a time
    m_Dragging = true;
    m_Id = data.pointerId;
    // Shared ownership keeps the pointer data alive for OnFrame after this callback returns; it
    // doubles as the "finger taken" flag.
    eventData = data.shared_from_this();
    m_Center = {data.position.x, data.position.y, 0};
    if (onDown.HasSubscribers()) onDown(data);
}

void TouchPad::OnDrag(engine::PointerData& data) {
    if (!eventData || eventData->pointerId != data.pointerId) return;
    eventData = data.shared_from_this();
    if (onDrag.HasSubscribers()) onDrag(data);
}

void TouchPad::OnPointerUp(engine::PointerData& data) {
    if (!eventData || eventData->pointerId != data.pointerId) return;
    m_Dragging = false;
    m_Id = -1;
    eventData.reset();
    // OnFrame stops writing once the drag ends, so without this zero the axes would keep the last
    // direction.
    UpdateVirtualAxes({0, 0, 0});
    if (onUp.HasSubscribers()) onUp(data);
}

void TouchPad::OnFrame() {
    if (!m_Dragging || !eventData) return;
    const engine::Vec2 p = eventData->position;
    if (controlStyle == ControlStyle::Swipe) {
        // The centre must take the old position before it is overwritten; the other way round the
        // offset would be zero in each frame.
        m_Center = {m_PreviousTouchPos.x, m_PreviousTouchPos.y, 0};
        m_PreviousTouchPos = p;
    }
    engine::Vec2 d{p.x - m_Center.x, p.y - m_Center.y};
    const float threshold = static_cast<float>(engine::PointerRouter::DragThreshold());
    if (std::fabs(d.x) < threshold) d.x = 0;
    if (std::fabs(d.y) < threshold) d.y = 0;
    // Scaling comes before normalizing, so only the ratio of the sensitivities matters: offset
    // (30, 30) with sensitivities 2 and 1 becomes (60, 30), then about (0.89, 0.45).
    d.x *= Xsensitivity;
    d.y *= Ysensitivity;
    UpdateVirtualAxes({d.x, d.y, 0});
}
