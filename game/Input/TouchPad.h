#pragma once
// TouchPad: the screen area that steers the crowd. It follows one finger at a time from press to
// release and every frame writes the unit direction from its reference point to the finger into
// two named virtual axes (the length of the drag is discarded; offsets below the drag threshold
// count as 0 per component). It re-publishes press, drag and release for the joystick picture.
// Sits on a raycast-receiving graphic of the canvas (an invisible one will do).
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/services/VirtualAxes.h"
#include "engine/ui/PointerData.h"
#include "engine/ui/PointerReceivers.h"

#include <memory>
#include <string>

class TouchPad : public engine::Component,
                 public engine::PointerDownReceiver,
                 public engine::PointerUpReceiver,
                 public engine::DragReceiver {
public:
    enum class AxisOption { Both = 0, OnlyHorizontal = 1, OnlyVertical = 2 };
    /// Swipe moves the reference point to the previous frame's position every frame; Absolute and
    /// Relative keep the press point.
    enum class ControlStyle { Absolute = 0, Relative = 1, Swipe = 2 };

    engine::Event<engine::PointerData&> onDown;
    engine::Event<engine::PointerData&> onUp;
    engine::Event<engine::PointerData&> onDrag;

    AxisOption axesToUse = AxisOption::Both;
    ControlStyle controlStyle = ControlStyle::Absolute;
    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";
    float Xsensitivity = 1;
    float Ysensitivity = 1;

    /// Moves the reference point to a screen position.
    void UpdateCenter(engine::Vec2 position) { m_Center = {position.x, position.y, 0}; }

    void OnPointerDown(engine::PointerData& data) override;
    void OnDrag(engine::PointerData& data) override;
    void OnPointerUp(engine::PointerData& data) override;

    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;
    void Fields(engine::FieldVisitor& v) override;

    // Read by tests and tools.
    bool Dragging() const { return m_Dragging; }
    int TrackedId() const { return m_Id; }
    engine::Vec3 Center() const { return m_Center; }

private:
    void CreateVirtualAxes();
    void UpdateVirtualAxes(engine::Vec3 value);

    bool m_UseX = false;
    bool m_UseY = false;
    std::shared_ptr<engine::VirtualAxis> m_HorizontalVirtualAxis;
    std::shared_ptr<engine::VirtualAxis> m_VerticalVirtualAxis;
    bool m_Dragging = false;
    int m_Id = -1;
    std::shared_ptr<engine::PointerData> eventData; // the tracked pointer; the router keeps it current
    engine::Vec2 m_PreviousTouchPos{0, 0};
    engine::Vec3 m_Center{0, 0, 0};
};

template <> struct engine::EnumNames<TouchPad::AxisOption> {
    static constexpr const char* const names[] = {"Both", "OnlyHorizontal", "OnlyVertical"};
    static constexpr int count = 3;
};
template <> struct engine::EnumNames<TouchPad::ControlStyle> {
    static constexpr const char* const names[] = {"Absolute", "Relative", "Swipe"};
    static constexpr int count = 3;
};
