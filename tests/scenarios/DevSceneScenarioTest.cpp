// The developer scene, booted by name: the vibration panel reports the device and plays a typed
// pattern on the desktop stand-in; the device label names the graphics API.
#include "ScenarioFixture.h"

#include "engine/services/VibrateControllerStandIn.h"
#include "engine/ui/Text.h"

namespace {

using namespace scenario;

engine::Text* TextAt(const std::string& path) {
    for (auto& scene : engine::World::Get().Scenes())
        for (engine::SceneObject* root : scene->Roots())
            if (root->Name() == "DevCanvas")
                if (engine::Transform* t = root->GetTransform().Find(path))
                    return t->Owner().GetComponent<engine::Text>();
    return nullptr;
}

TEST(DevSceneScenario, ThePanelReportsTheDeviceAndPlaysATypedPattern) {
    test::TempDir data;
    // Focus the timings field, type a pattern, press Enter by moving focus (a tap on Play ends the
    // edit and plays).
    std::string script = Tap(0.5, 540, 700) + "0.7 text 0,80,60,120\n" + Tap(1.0, 290, 300);
    GameRun run(data.Path(), script, 1080, 1920, "Dev");
    ASSERT_TRUE(run.Boot());
    run.RunUntil(0.3);
    engine::Text* console = TextAt("ConsolePanel/Console");
    ASSERT_TRUE(console);
    EXPECT_NE(console->GetText().find("[DEVICE] Type: "), std::string::npos) << console->GetText();
    EXPECT_NE(console->GetText().find("[Vibrator] Primitives support:"), std::string::npos);
    engine::Text* device = TextAt("DeviceInfo");
    ASSERT_TRUE(device);
    EXPECT_FALSE(device->GetText().empty());
    engine::VibrateControllerStandIn::ClearRecords();

    run.RunUntil(1.5);
    EXPECT_EQ(console->GetText().find("[ERROR]"), std::string::npos) << console->GetText();
    bool played = false;
    for (auto& call : engine::VibrateControllerStandIn::Calls()) played |= call.method == "VibrateWaveform";
    EXPECT_TRUE(played);
}

} // namespace
