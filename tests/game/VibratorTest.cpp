#include "Framework/Vibrator/Vibrator.h"
#include "Game/GameManager.h"

#include "../support/TempDir.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/VibrateControllerStandIn.h"

#include <gtest/gtest.h>

using engine::VibrateControllerStandIn;
using Pelkor::Vibrator::VibrationEffectSupport;
using Pelkor::Vibrator::Vibrator;

namespace {
struct Haptics : ::testing::Test {
    test::TempDir dir;
    // Created before the constructor body runs, and it starts in the tick there, while the log is
    // being captured.
    GameManager* game = &engine::SceneObject::Create("GameManager").AddComponent<GameManager>();

    Haptics() {
        engine::LogCapture quiet; // the game manager starts with no level builder: not this test's business
        engine::World::Get().Tick(0);
    }

    // The class name can be replaced so that a test can create a bridge whose Java class doesn't
    // exist.
    Vibrator& Make(std::string androidClass = Vibrator::DefaultAndroidClass()) {
        return engine::SceneObject::Create("Vibrator").AddComponent<Vibrator>(std::move(androidClass));
    }
    // Names of the recorded calls in the order they were made, for comparing a whole sequence at
    // once.
    static std::vector<std::string> Methods() {
        std::vector<std::string> m;
        for (auto& c : VibrateControllerStandIn::Calls()) m.push_back(c.method);
        return m;
    }
    // Runs each vibrating operation, with both forms of the waveform: with amplitudes and without.
    // An operation added to the bridge belongs here too, so that the on, off and missing-class
    // tests cover it.
    static void VibrateAll(Vibrator& v) {
        v.Vibrate(40, 128);
        v.VibratePredefined(static_cast<int>(Pelkor::Vibrator::VibrationEffect::EFFECT_TICK));
        v.VibrateWaveform({0, 30, 20, 30}, {0, 255, 0, 128}, -1);
        v.VibrateWaveform({0, 30}, -1);
        v.VibrateComposition({1, 7});
    }
};
} // namespace

TEST_F(Haptics, CreationLogsAndAsksOnceWhetherThereIsAVibrator) {
    // Capture begins before Make because the message is written during creation.
    engine::LogCapture log;
    auto& v = Make();
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "[Vibrator] Creating vibrator object"), 1);
    EXPECT_EQ(Methods(), (std::vector<std::string>{"HasVibrator"}));
    EXPECT_TRUE(v.HasVibrator());
    EXPECT_EQ(Methods().size(), 1u); // the stored answer, never re-asked
}

TEST_F(Haptics, NoVibratorOnTheDeviceReadsFalseThoughCanVibrateIsTrue) {
    engine::VibratorCapabilities caps;
    caps.hasVibrator = false;
    VibrateControllerStandIn::SetCapabilities(caps);
    auto& v = Make();
    // canVibrate is a static of the class and doesn't reflect the device's answer, so callers who
    // need to know about the hardware have to ask HasVibrator.
    EXPECT_TRUE(Vibrator::canVibrate);
    EXPECT_FALSE(v.HasVibrator());
}

TEST_F(Haptics, WithVibrationOnEveryOperationReachesTheDeviceWithItsArguments) {
    auto& v = Make();
    // Removes the HasVibrator call made at creation, so the indices below start at the first
    // operation.
    VibrateControllerStandIn::ClearRecords();
    VibrateAll(v);
    v.Cancel();
    EXPECT_EQ(Methods(), (std::vector<std::string>{"Vibrate", "VibratePredefined", "VibrateWaveform", "VibrateWaveform",
                                                   "VibrateComposition", "Cancel"}));
    const auto& calls = VibrateControllerStandIn::Calls();
    // Types matter as much as values: the duration goes over as a 64-bit integer and the amplitude
    // as a 32-bit one.
    EXPECT_EQ(calls[0].args, (std::vector<engine::JavaValue>{std::int64_t{40}, std::int32_t{128}}));
    EXPECT_EQ(calls[1].args, (std::vector<engine::JavaValue>{std::int32_t{2}}));
    // Timings, amplitudes and repeat index; the form without amplitudes below passes two.
    EXPECT_EQ(calls[2].args.size(), 3u);
    EXPECT_EQ(calls[3].args, (std::vector<engine::JavaValue>{std::vector<std::int64_t>{0, 30}, std::int32_t{-1}}));
    EXPECT_EQ(calls[4].args, (std::vector<engine::JavaValue>{std::vector<std::int32_t>{1, 7}}));
}

TEST_F(Haptics, WithVibrationOffOnlyCancelAndTheQueriesReachTheDevice) {
    auto& v = Make();
    game->SetVibrationEnabled(false);
    VibrateControllerStandIn::ClearRecords();
    VibrateAll(v);
    EXPECT_TRUE(Methods().empty());
    v.Cancel();
    // Unlike HasVibrator, these answers aren't remembered from creation: each query shows up as a
    // call of its own in the list below.
    EXPECT_TRUE(v.HasAmplitudeControl());
    EXPECT_TRUE(v.IsVibrationEffectsSupported());
    EXPECT_TRUE(v.IsPredefinedEffectsSupported());
    EXPECT_TRUE(v.IsCompositionsSupported());
    EXPECT_EQ(Methods(), (std::vector<std::string>{"Cancel", "HasAmplitudeControl", "IsVibrationEffectsSupported",
                                                   "IsPredefinedEffectsSupported", "IsCompositionsSupported"}));
}

TEST_F(Haptics, EffectSupportKeepsLengthAndValuesAndAnAbsentAnswerStaysAbsent) {
    engine::VibratorCapabilities caps;
    // Each number turns into the enum value at the same position, 1 to YES, 2 to NO and 0 to
    // UNKNOWN, with repeats kept, so five answers give five entries.
    caps.effectSupport = std::vector<std::int32_t>{1, 2, 0, 1, 2};
    caps.primitivesSupported = std::nullopt;
    VibrateControllerStandIn::SetCapabilities(caps);
    auto& v = Make();
    auto support = v.EffectSupported();
    ASSERT_TRUE(support);
    EXPECT_EQ(*support, (std::vector<VibrationEffectSupport>{VibrationEffectSupport::VIBRATION_EFFECT_SUPPORT_YES,
                                                             VibrationEffectSupport::VIBRATION_EFFECT_SUPPORT_NO,
                                                             VibrationEffectSupport::VIBRATION_EFFECT_SUPPORT_UNKNOWN,
                                                             VibrationEffectSupport::VIBRATION_EFFECT_SUPPORT_YES,
                                                             VibrationEffectSupport::VIBRATION_EFFECT_SUPPORT_NO}));
    EXPECT_FALSE(v.PrimitivesSupported());
    // Changed while the bridge is alive: the next query has to report no answer, not the earlier
    // list.
    caps.effectSupport = std::nullopt;
    VibrateControllerStandIn::SetCapabilities(caps);
    EXPECT_FALSE(v.EffectSupported());
}

TEST_F(Haptics, AMissingAndroidClassLogsOneErrorAndEveryOperationDoesNothing) {
    engine::LogCapture log;
    auto& v = Make("com.example.NoSuchVibrator");
    // The bridge must stay usable without its class: operations do nothing, yes-or-no queries read
    // false and lists are absent.
    VibrateAll(v);
    v.Cancel();
    EXPECT_FALSE(v.HasVibrator());
    EXPECT_FALSE(v.HasAmplitudeControl());
    EXPECT_FALSE(v.EffectSupported());
    EXPECT_FALSE(v.PrimitivesSupported());
    // The single error covers creation and all the calls above, so a missing class doesn't fill
    // the log on every use.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(Methods().empty());
    // Destruction finishes in the tick and must not add a second error.
    engine::World::Get().Destroy(v.Owner());
    engine::World::Get().Tick(0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}
