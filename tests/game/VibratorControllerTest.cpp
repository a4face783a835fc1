#include "Framework/Vibrator/VibratorController.h"
#include "Game/GameManager.h"

#include "../support/TempDir.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/DeviceInfo.h"
#include "engine/services/VibrateControllerStandIn.h"
#include "engine/ui/PointerInput.h"

#include <gtest/gtest.h>

using engine::VibrateControllerStandIn;
using Pelkor::Vibrator::Vibrator;
using Pelkor::Vibrator::VibratorController;

namespace {

/// The developer scene's panel: console, timings field, repeat toggle, play and cancel buttons.
struct VibrationPanel : ::testing::Test {
    // Declared first, so it is in place before the constructor creates the game manager and is
    // destroyed after the other members.
    test::TempDir dir;
    GameManager* game = nullptr;
    engine::Text* console = nullptr;
    engine::InputField* field = nullptr;
    engine::Toggle* repeat = nullptr;
    engine::Button* play = nullptr;
    engine::Button* cancel = nullptr;
    VibratorController* panel = nullptr;

    // Sets the device facts that the report prints, the same values that kDevice spells out, then
    // ticks once to start the game manager while its log output is being captured.
    VibrationPanel() {
        engine::DeviceInfo::SetType(engine::DeviceType::Handheld);
        engine::DeviceInfo::SetModel("Pixel 7");
        engine::DeviceInfo::SetName("QA phone");
        engine::LogCapture quiet; // a game manager without a level builder: not this test's business
        game = &engine::SceneObject::Create("GameManager").AddComponent<GameManager>();
        engine::World::Get().Tick(0);
    }

    /// Builds the panel on a device with `caps` and lets it start.
    void Build(const engine::VibratorCapabilities& caps = {}) {
        // Has to come before the bridge is created, because the bridge asks whether there is a
        // vibrator at that moment and keeps the answer.
        VibrateControllerStandIn::SetCapabilities(caps);
        auto& bridge = engine::SceneObject::Create("Vibrator").AddComponent<Vibrator>();
        auto control = [](const char* name) -> engine::SceneObject& { return engine::SceneObject::Create(name); };
        console = &control("Console").AddComponent<engine::Text>();
        field = &control("Timings").AddComponent<engine::InputField>();
        repeat = &control("Repeat").AddComponent<engine::Toggle>();
        play = &control("Play").AddComponent<engine::Button>();
        cancel = &control("Cancel").AddComponent<engine::Button>();
        panel = &control("Panel").AddComponent<VibratorController>();
        // The links are made before the tick, so the controller finds its controls when it starts
        // and can write its report and listen to them.
        panel->vibrator = &bridge;
        panel->console = console;
        panel->timingsField = field;
        panel->repeat = repeat;
        panel->play = play;
        panel->cancel = cancel;
        engine::World::Get().Tick(0);
        // Drops the calls made by creation and the report, so a test sees only what its own
        // actions caused.
        VibrateControllerStandIn::ClearRecords();
    }

    /// Types `text` into the emptied timings field and presses Enter, as a tester would.
    void Enter(const std::string& text) {
        // Cleared first so that the typed text replaces the earlier entry instead of joining it.
        field->SetText("");
        field->ActivateInputField();
        // The newline acts as Enter and ends the edit, which is when the controller parses. Typed
        // text waits in a queue until the tick below.
        engine::PointerInput::TypeText(text + "\n");
        engine::World::Get().Tick(0);
    }
    /// What the console gained while `action` ran.
    template <class F> std::string ConsoleGain(F&& action) {
        // A copy, since the action changes the text this is compared with.
        const std::string before = console->GetText();
        action();
        const std::string& after = console->GetText();
        // Checks that the old text is still the beginning of the new one, so the remainder is
        // exactly what was added.
        EXPECT_EQ(after.compare(0, before.size(), before), 0) << "the console only grows";
        return after.substr(before.size());
    }
    // Picks out one method by name, in call order, so that queries or other operations don't
    // disturb the counts.
    static std::vector<engine::RecordedJavaCall> DeviceCalls(const char* method) {
        std::vector<engine::RecordedJavaCall> calls;
        for (const auto& c : VibrateControllerStandIn::Calls())
            if (c.method == method) calls.push_back(c);
        return calls;
    }
};

// Opening of each report. It has no leading newline, while each later line brings its own.
const char* const kDevice = "[DEVICE] Type: Handheld\n[DEVICE] Model: Pixel 7\n[DEVICE] Name: QA phone";

TEST_F(VibrationPanel, StartsByWritingTheDeviceAndBridgeReport) {
    engine::VibratorCapabilities caps;
    caps.hasAmplitudeControl = false;
    caps.compositionsSupported = false;
    // Answers match effects by position: 1 reads YES, 2 NO, 0 UNKNOWN, and 7 is printed as the
    // bare number. The fifth answer has no named effect and so gets no line; the sixth primitive
    // answer below is dropped likewise.
    caps.effectSupport = std::vector<std::int32_t>{1, 2, 0, 7, 1}; // 7 is no answer the device defines
    caps.primitivesSupported = std::vector<bool>{true, false, true, false, true, false};
    Build(caps);
    EXPECT_EQ(console->GetText(), std::string(kDevice) +
                                      "\n[Vibrator] HasVibrator: True"
                                      "\n[Vibrator] HasAmplitudeControl: False"
                                      "\n[Vibrator] IsVibrationEffectsSupported: True"
                                      "\n[Vibrator] IsPredefinedEffectsSupported: True"
                                      "\n[Vibrator] IsCompositionsSupported: False"
                                      "\n[Vibrator] Effects support:"
                                      "\n\t EFFECT_CLICK \t| VIBRATION_EFFECT_SUPPORT_YES"
                                      "\n\t EFFECT_DOUBLE_CLICK \t| VIBRATION_EFFECT_SUPPORT_NO"
                                      "\n\t EFFECT_TICK \t| VIBRATION_EFFECT_SUPPORT_UNKNOWN"
                                      "\n\t EFFECT_HEAVY_CLICK \t| 7"
                                      "\n[Vibrator] Primitives support:"
                                      "\n\t PRIMITIVE_CLICK \t| True"
                                      "\n\t PRIMITIVE_QUICK_RISE \t| False"
                                      "\n\t PRIMITIVE_SLOW_RISE \t| True"
                                      "\n\t PRIMITIVE_QUICK_FALL \t| False"
                                      "\n\t PRIMITIVE_TICK \t| True");
}

TEST_F(VibrationPanel, AbsentSupportAnswersReadNoneAndShortOnesMarkWhatIsMissing) {
    // An absent list gives a single NONE line, while a list that is too short keeps a line for
    // each name and marks the unanswered ones MISSING.
    engine::VibratorCapabilities caps;
    caps.effectSupport = std::nullopt;
    caps.primitivesSupported = std::vector<bool>{true, false};
    Build(caps);
    const std::string& report = console->GetText();
    const std::string tail =
        "\n[Vibrator] Effects support:\n\tNONE"
        "\n[Vibrator] Primitives support:"
        "\n\t PRIMITIVE_CLICK \t| True"
        "\n\t PRIMITIVE_QUICK_RISE \t| False"
        "\n\t PRIMITIVE_SLOW_RISE \t| MISSING"
        "\n\t PRIMITIVE_QUICK_FALL \t| MISSING"
        "\n\t PRIMITIVE_TICK \t| MISSING";
    // Guards the subtraction below, which would wrap round for a report shorter than the tail.
    ASSERT_GE(report.size(), tail.size());
    EXPECT_EQ(report.substr(report.size() - tail.size()), tail);

    caps.effectSupport = std::vector<std::int32_t>{2};
    caps.primitivesSupported = std::nullopt;
    // The panel is already running, so this also shows that Report asks the bridge again each time
    // and doesn't repeat its first answers.
    VibrateControllerStandIn::SetCapabilities(caps);
    EXPECT_EQ(panel->Report().substr(panel->Report().find("\n[Vibrator] Effects")),
              "\n[Vibrator] Effects support:"
              "\n\t EFFECT_CLICK \t| VIBRATION_EFFECT_SUPPORT_NO"
              "\n\t EFFECT_DOUBLE_CLICK \t| MISSING"
              "\n\t EFFECT_TICK \t| MISSING"
              "\n\t EFFECT_HEAVY_CLICK \t| MISSING"
              "\n[Vibrator] Primitives support:\n\tNONE");
}

TEST_F(VibrationPanel, ParsesEachEditIntoAPatternAndReportsEveryBadPiece) {
    struct Case {
        const char* text;
        std::vector<std::int64_t> timings;
        int errors;
        const char* consoleLines;
    };
    // Text is split at commas, and a piece that can't be parsed adds an error and a 0, so
    // positions hold: "100,,300" gives 100, 0, 300. Spaces, tabs and one sign around a number are
    // accepted. Values are stored in 64 bits but must fit in 32, so 2147483648 fails. A trailing
    // comma leaves one more empty piece, and empty text counts as one.
    const Case cases[] = {
        {"100,200,300", {100, 200, 300}, 0, ""},
        {"100,,300", {100, 0, 300}, 1, "\n[ERROR] Can't parse "},
        {" 7 ,\t+8,-9 ", {7, 8, -9}, 0, ""},
        {"2147483647,2147483648", {2147483647, 0}, 1, "\n[ERROR] Can't parse 2147483648"},
        {"-2147483648,-2147483649", {-2147483648LL, 0}, 1, "\n[ERROR] Can't parse -2147483649"},
        {"1.5,abc,0x10,+-5,1 2",
         {0, 0, 0, 0, 0},
         5,
         "\n[ERROR] Can't parse 1.5\n[ERROR] Can't parse abc\n[ERROR] Can't parse 0x10"
         "\n[ERROR] Can't parse +-5\n[ERROR] Can't parse 1 2"},
        {"", {0}, 1, "\n[ERROR] Can't parse "},
        {"00042,", {42, 0}, 1, "\n[ERROR] Can't parse "},
    };
    Build();
    // All cases run on the same panel, so they also prove that an edit replaces the earlier
    // timings and error count and doesn't add to them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ConsoleGain([&] { Enter(c.text); }), c.consoleLines);
        ASSERT_TRUE(panel->timings);
        EXPECT_EQ(*panel->timings, c.timings);
        EXPECT_EQ(panel->parseErrors, c.errors);
    }
}

TEST_F(VibrationPanel, PlayIsRefusedWhileTheLastEditHadErrorsAndWorksAfterACleanOne) {
    Build();
    // The empty middle piece leaves usable timings of 100, 0, 300 but one error, and the error
    // alone is enough to block Play.
    Enter("100,,300");
    EXPECT_EQ(ConsoleGain([&] { play->Press(); }), "\n[ERROR] Can't play having 1 parse errors");
    EXPECT_TRUE(DeviceCalls("VibrateWaveform").empty());

    Enter("100,200,300");
    // The toggle is read when Play is pressed and chooses the last argument: -1 for no repeat, or
    // 0, the index in the pattern to loop from.
    repeat->SetIsOn(false);
    EXPECT_EQ(ConsoleGain([&] { play->Press(); }), "");
    repeat->SetIsOn(true);
    play->Press();
    auto calls = DeviceCalls("VibrateWaveform");
    ASSERT_EQ(calls.size(), 2u);
    const engine::JavaValue pattern = std::vector<std::int64_t>{100, 200, 300};
    EXPECT_EQ(calls[0].args, (std::vector<engine::JavaValue>{pattern, std::int32_t{-1}})); // once
    EXPECT_EQ(calls[1].args, (std::vector<engine::JavaValue>{pattern, std::int32_t{0}}));  // repeating
}

TEST_F(VibrationPanel, PlayBeforeAnyTimingsWereEnteredSaysSoAndPlaysNothing) {
    Build();
    // No timings at all is a different state from an empty entry, which parses to a single 0 with
    // one error and gets the other message.
    EXPECT_FALSE(panel->timings);
    EXPECT_EQ(ConsoleGain([&] { play->Press(); }), "\n[ERROR] Can't play without timings");
    EXPECT_TRUE(DeviceCalls("VibrateWaveform").empty());
}

TEST_F(VibrationPanel, CancelReachesTheDeviceEvenWithVibrationSwitchedOff) {
    Build();
    Enter("0,50");
    // Switching vibration off must not block Cancel, or a pattern that is already repeating could
    // not be stopped.
    game->SetVibrationEnabled(false);
    play->Press();
    cancel->Press();
    EXPECT_TRUE(DeviceCalls("VibrateWaveform").empty()); // the bridge skips it while off
    EXPECT_EQ(DeviceCalls("Cancel").size(), 1u);
}

TEST_F(VibrationPanel, ADestroyedPanelNoLongerListensToItsControls) {
    Build();
    // The controls sit on objects of their own and outlive the panel, so they can still be used
    // below. The panel pointer must not be used after this.
    engine::World::Get().Destroy(panel->Owner());
    engine::World::Get().Tick(0);
    EXPECT_EQ(play->onClick.ListenerCount(), 0u);
    EXPECT_EQ(cancel->onClick.ListenerCount(), 0u);
    EXPECT_EQ(field->onEndEdit.ListenerCount(), 0u);
    const std::string before = console->GetText();
    Enter("1,,2");
    play->Press();
    cancel->Press();
    EXPECT_EQ(console->GetText(), before);
    // Build cleared the records, so an empty list means that nothing has reached the device since.
    EXPECT_TRUE(VibrateControllerStandIn::Calls().empty());
}

TEST_F(VibrationPanel, WithoutABridgeTheReportSaysSoAndTheButtonsOnlyLog) {
    engine::LogCapture log;
    Build();
    panel->vibrator = nullptr;
    EXPECT_EQ(panel->Report(), std::string(kDevice) + "\n[ERROR] No vibrator to ask");
    // A clean entry is needed here: with parse errors or no timings, Play would stop earlier and
    // never come to the missing bridge.
    Enter("10");
    play->Press();
    cancel->Press();
    // One error from Play and one from Cancel.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "no vibrator"), 2);
    EXPECT_TRUE(VibrateControllerStandIn::Calls().empty());
}

} // namespace
