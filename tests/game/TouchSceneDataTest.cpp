// The touch surface and the joystick described in scene data by their registered names and field
// names, the way the boot scene wires them, then driven by scripted pointers.
#include "TouchSurfaceFixture.h"

#include "Runtime/IntefaceSystem/JoystickController.h"

#include "engine/scene/SceneFile.h"
#include "engine/services/VirtualAxes.h"

#include <nlohmann/json.hpp>

namespace {

// Target of the calls wired in the scene data below. Both pointer triggers name its object, so one
// count shows which of the two still fires its wired call.
struct TapCounter : engine::Component {
    int taps = 0;
    void Count() { ++taps; }
};

} // namespace

// These two strings are how the scene data finds the class and its method. They must match the
// "type" of object 9 and the "method" of both wired calls, or the scene can't connect them.
ENGINE_REGISTER_COMPONENT(TapCounter, "Tests.TapCounter")
ENGINE_REGISTER_METHOD(TapCounter, "Count", &TapCounter::Count)

namespace {

using namespace gameui;

// References go by id and may point forward: object 1 refers to 3, and 3 to 9. Ring and Knob turn
// raycastTarget off so that a press over them still lands on TouchArea.
const char* kScene = R"({"objects": [
  {"id": 1, "name": "Input", "components": [
    {"type": "Pelkor.InputSystem.InputManager", "fields": {"mainTouchPad": {"ref": 3}, "eventTrigger": {"ref": 3}}}]},
  {"id": 2, "name": "TouchCanvas", "components": [
    {"type": "Canvas", "fields": {"scaleMode": "ConstantPixelSize"}}],
   "children": [
    {"id": 3, "name": "TouchArea", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
      {"type": "Ostrane.Runtime.InterfaceSystem.NonDrawingGraphic"},
      {"type": "Pelkor.InputSystem.PointerEventTrigger", "fields": {"m_Delegates": [
        {"eventID": "PointerDown", "callback": {"calls": [{"target": {"ref": 9}, "method": "Count"}]}}]}},
      {"type": "TouchPad", "fields": {"axesToUse": "OnlyVertical", "verticalAxisName": "Up",
                                      "controlStyle": "Relative", "Ysensitivity": 2}}]},
    {"id": 4, "name": "Ring", "components": [
      {"type": "RectTransform", "fields": {"sizeDelta": [200, 200]}},
      {"type": "Image", "fields": {"raycastTarget": false}},
      {"type": "Ostrane.Runtime.IntefaceSystem.JoystickBaseController"}],
     "children": [
      {"id": 5, "name": "Knob", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [60, 60]}},
        {"type": "Image", "fields": {"raycastTarget": false}},
        {"type": "Ostrane.Runtime.IntefaceSystem.JoystickController", "fields": {"joysticBase": {"ref": 4}}}]}]}]},
  {"id": 6, "name": "CornerCanvas", "components": [
    {"type": "Canvas", "fields": {"scaleMode": "ConstantPixelSize", "sortingOrder": 3}}],
   "children": [
    {"id": 7, "name": "Corner", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                           "sizeDelta": [100, 100]}},
      {"type": "Ostrane.Runtime.InterfaceSystem.NonDrawingGraphic"},
      {"type": "Pelkor.InputSystem.PointerEventTrigger", "fields": {"m_Delegates": [
        {"eventID": "PointerClick", "callback": {"calls": [{"target": {"ref": 9}, "method": "Count"}]}}]}}]}]},
  {"id": 9, "name": "Counter", "components": [{"type": "Tests.TapCounter"}]}
]})";

TEST(TouchSceneData, TheSceneWiresTheSurfaceThePadAndTheJoystickByName) {
    std::vector<SceneObject*> roots;
    std::string error;
    // The roots come back in file order, which the test relies on later: index 1 is TouchCanvas
    // and index 3 is Counter.
    ASSERT_TRUE(SceneFile::Build(nlohmann::json::parse(kScene), "touch.json", roots, error)) << error;
    for (SceneObject* r : roots) World::Get().Activate(*r);
    PointerRouter::SetDragThreshold(10);
    Frame();

    InputManager* input = InputManager::Instance();
    ASSERT_TRUE(input);
    ASSERT_TRUE(input->MainTouchPad());
    EXPECT_TRUE(VirtualAxes::Exists("Up"));
    EXPECT_FALSE(VirtualAxes::Exists("Horizontal"));
    int downs = 0;
    (*input)[PointerEventTriggerType::PointerDown].callback.Add([&](PointerData&) { ++downs; });

    // Press and move are both queued before the one frame, so a single tick has to deliver the
    // press, start the stick there and then apply the move.
    PointerInput::Press(0, {500, 500});
    PointerInput::Move(0, {560, 530});
    Frame();
    EXPECT_EQ(downs, 1);
    // Ysensitivity 2 turns 30 up into 60, equal to the 60 right, so the normalized vertical part
    // is 1/√2. Without it the value would be 30/67.08, about 0.447.
    EXPECT_NEAR(VirtualAxes::Value("Up"), 0.70711f, 1e-4f); // (60, 30 × 2) points up and right
    auto* knob = roots[1]
                     ->GetTransform()
                     .Find("Ring/Knob")
                     ->Owner()
                     .GetComponent<Ostrane::Runtime::IntefaceSystem::JoystickController>();
    ASSERT_TRUE(knob);
    // The centre is where the finger went down, not where it moved to.
    EXPECT_EQ(knob->joystickCenter, Vec2(500, 500));
    PointerInput::Release(0, {560, 530});
    Frame();

    // The surface's own wired entry gave way to the routing table; a trigger of its own keeps its
    // wired calls.
    auto* counter = roots[3]->GetComponent<TapCounter>();
    EXPECT_EQ(counter->taps, 0);
    // This point lies inside both the 100 × 100 corner and the full-screen surface, so the canvas
    // sorting order decides who gets it.
    Tap({50, 50});
    EXPECT_EQ(counter->taps, 1);
    EXPECT_EQ(downs, 1); // the corner is above the surface
}

} // namespace
