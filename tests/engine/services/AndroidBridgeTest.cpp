#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/services/AndroidBridge.h"
#include "engine/services/JavaObject.h"
#include "engine/services/JavaStandIn.h"
#include "engine/services/VibrateControllerStandIn.h"

#include <gtest/gtest.h>

namespace engine {
namespace {
using Longs = std::vector<std::int64_t>;
using Ints = std::vector<std::int32_t>;

class VibrateControllerTest : public testing::Test {
protected:
    // The class has a one-argument constructor that takes the activity; without that argument the
    // object is invalid.
    JavaObject Make() { return JavaObject(VibrateControllerStandIn::kClassName, {AndroidBridge::CurrentActivity()}); }
    static const std::vector<RumbleCommand>& Rumbles() { return VibrateControllerStandIn::Rumbles(); }
};

TEST_F(VibrateControllerTest, CapabilityQueriesAnswerFromTheSettings) {
    VibratorCapabilities caps;
    caps.hasVibrator = false;
    caps.hasAmplitudeControl = true;
    caps.vibrationEffectsSupported = false;
    caps.predefinedEffectsSupported = true;
    caps.compositionsSupported = false;
    caps.effectSupport = Ints{1, 2, 0, 1};
    caps.primitivesSupported = std::vector<bool>{true, false, true, false, true};
    VibrateControllerStandIn::SetCapabilities(caps);

    JavaObject vibrator = Make();
    ASSERT_TRUE(vibrator.IsValid());
    EXPECT_FALSE(vibrator.Call<bool>("HasVibrator"));
    EXPECT_TRUE(vibrator.Call<bool>("HasAmplitudeControl"));
    EXPECT_FALSE(vibrator.Call<bool>("IsVibrationEffectsSupported"));
    EXPECT_TRUE(vibrator.Call<bool>("IsPredefinedEffectsSupported"));
    EXPECT_FALSE(vibrator.Call<bool>("IsCompositionsSupported"));
    EXPECT_EQ(vibrator.Call<std::optional<Ints>>("EffectSupported"), (Ints{1, 2, 0, 1}));
    EXPECT_EQ(vibrator.Call<std::optional<std::vector<bool>>>("PrimitivesSupported"),
              (std::vector<bool>{true, false, true, false, true}));

    caps.effectSupport.reset();
    caps.primitivesSupported.reset();
    // Changed after the object was made: the queries below must read the current settings. An
    // unset list comes back as nullopt, which differs from an empty list.
    VibrateControllerStandIn::SetCapabilities(caps);
    EXPECT_EQ(vibrator.Call<std::optional<Ints>>("EffectSupported"), std::nullopt);
    EXPECT_EQ(vibrator.Call<std::optional<std::vector<bool>>>("PrimitivesSupported"), std::nullopt);
    // Five yes/no queries, two list queries, and the same two again make 9.
    EXPECT_EQ(VibrateControllerStandIn::Calls().size(), 9u);
    EXPECT_EQ(VibrateControllerStandIn::Calls()[0].method, "HasVibrator");
}

TEST_F(VibrateControllerTest, EveryVibrationCallIsRecordedWithItsArguments) {
    JavaObject vibrator = Make();
    // The type of each argument chooses the Java signature: the int64_t is a long, the plain 128
    // an int. No widening takes place, so a plain 100 would not match.
    vibrator.Call("Vibrate", {std::int64_t{100}, 128});
    vibrator.Call("VibratePredefined", {5});
    vibrator.Call("VibrateWaveform", {Longs{0, 40, 60, 40}, Ints{0, 255, 0, 128}, -1});
    vibrator.Call("VibrateWaveform", {Longs{0, 30}, 0});
    vibrator.Call("VibrateComposition", {Ints{1, 7}});
    vibrator.Call("Cancel");

    const auto& calls = VibrateControllerStandIn::Calls();
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].method, "Vibrate");
    EXPECT_EQ(calls[0].args, (std::vector<JavaValue>{std::int64_t{100}, std::int32_t{128}}));
    EXPECT_EQ(calls[1].args, (std::vector<JavaValue>{std::int32_t{5}}));
    EXPECT_EQ(calls[2].args, (std::vector<JavaValue>{Longs{0, 40, 60, 40}, Ints{0, 255, 0, 128}, std::int32_t{-1}}));
    EXPECT_EQ(calls[3].args, (std::vector<JavaValue>{Longs{0, 30}, std::int32_t{0}}));
    EXPECT_EQ(calls[4].args, (std::vector<JavaValue>{Ints{1, 7}}));
    EXPECT_EQ(calls[5].method, "Cancel");
}

TEST_F(VibrateControllerTest, AWaveformPlaysOnceAsTimedRumble) {
    JavaObject vibrator = Make();
    vibrator.Call("VibrateWaveform", {Longs{0, 40, 60, 40}, -1}); // off 0, on 40, off 60, on 40
    // Each command is strength and length in milliseconds. The leading pause of 0 ms gives no
    // command, and without amplitudes the on phases run at 255.
    EXPECT_EQ(Rumbles(), (std::vector<RumbleCommand>{{255, 40}}));
    AndroidBridge::Update(0.030);
    EXPECT_EQ(Rumbles().size(), 1u);
    AndroidBridge::Update(0.020); // 50 ms: in the pause
    AndroidBridge::Update(0.060); // 110 ms: second pulse
    AndroidBridge::Update(0.100); // past the end
    // The segments end at 0, 40, 100 and 140 ms. Updates reach 30, 50, 110 and 210 ms; each
    // command carries the full length of its segment, so the second pulse is 40 although 10 ms of
    // it have passed, and {0, 0} marks the end.
    EXPECT_EQ(Rumbles(), (std::vector<RumbleCommand>{{255, 40}, {0, 60}, {255, 40}, {0, 0}}));
    AndroidBridge::Update(1.0);
    EXPECT_EQ(Rumbles().size(), 4u);
}

TEST_F(VibrateControllerTest, ARepeatingWaveformLoopsUntilCancelled) {
    JavaObject vibrator = Make();
    vibrator.Call("VibrateWaveform", {Longs{10, 20}, Ints{0, 100}, 0});
    // One loop is 30 ms: 10 off, 20 on. The steps end at 17, 34, 51, 68 and 85 ms, each in the
    // next segment, so each adds one command to the {0, 10} issued at the start: six in all.
    for (int i = 0; i < 5; ++i) AndroidBridge::Update(0.017); // 85 ms: in the third loop's pulse
    std::vector<RumbleCommand> expected{{0, 10}, {100, 20}, {0, 10}, {100, 20}, {0, 10}, {100, 20}};
    EXPECT_EQ(Rumbles(), expected);
    vibrator.Call("Cancel");
    expected.push_back({0, 0});
    EXPECT_EQ(Rumbles(), expected);
    AndroidBridge::Update(1.0);
    EXPECT_EQ(Rumbles(), expected);
}

TEST_F(VibrateControllerTest, OneShotsEffectsAndCompositionsRumble) {
    JavaObject vibrator = Make();
    vibrator.Call("Vibrate", {std::int64_t{50}, -1});
    EXPECT_EQ(Rumbles().back(), (RumbleCommand{255, 50}));
    vibrator.Call("VibratePredefined", {2}); // replaces the one-shot
    EXPECT_EQ(Rumbles().back(), (RumbleCommand{100, 10}));
    vibrator.Call("VibrateComposition", {Ints{5, 1}});
    EXPECT_EQ(Rumbles().back(), (RumbleCommand{120, 200}));
    AndroidBridge::Update(0.25);
    EXPECT_EQ(Rumbles().back(), (RumbleCommand{0, 0}));
}

TEST_F(VibrateControllerTest, WithoutAVibratorCallsAreRecordedButNothingRumbles) {
    VibratorCapabilities caps;
    caps.hasVibrator = false;
    VibrateControllerStandIn::SetCapabilities(caps);
    JavaObject vibrator = Make();
    vibrator.Call("VibrateWaveform", {Longs{0, 40}, -1});
    EXPECT_EQ(VibrateControllerStandIn::Calls().size(), 1u);
    EXPECT_TRUE(Rumbles().empty());
}

struct WrongCall {
    const char* name;
    const char* method;
    std::vector<JavaValue> args;
    const char* logged;
};

class VibrateControllerRejects : public VibrateControllerTest, public testing::WithParamInterface<WrongCall> {};

TEST_P(VibrateControllerRejects, WithALoggedErrorAndNoVibration) {
    JavaObject vibrator = Make();
    LogCapture log;
    vibrator.CallValue(GetParam().method, GetParam().args, JavaType::Void);
    EXPECT_EQ(log.Count(LogLevel::Error, GetParam().logged), 1) << (log.Entries().empty() ? "" : log.Entries()[0].text);
    EXPECT_TRUE(Rumbles().empty());
}

// The first four cases match no signature: a wrong type, a missing argument or an unknown name.
// The others match one but carry a value the vibrator cannot use. Two timings allow repeat index 0
// or 1, and -1 for no repeat, so 2 is outside; a loop over {0, 0} has no length and time could
// never move through it; amplitudes must pair with timings one to one.
INSTANTIATE_TEST_SUITE_P(
    Calls, VibrateControllerRejects,
    testing::Values(
        WrongCall{
            "IntForLong", "Vibrate", {std::int32_t{100}, std::int32_t{255}}, "has no method void Vibrate(int, int)"},
        WrongCall{"MissingArgument", "VibratePredefined", {}, "has no method void VibratePredefined()"},
        WrongCall{"IntsForLongs", "VibrateWaveform", {Ints{0, 40}, std::int32_t{-1}}, "VibrateWaveform(int[], int)"},
        WrongCall{"UnknownMethod", "Explode", {}, "has no method named Explode"},
        WrongCall{"AmplitudeZero", "Vibrate", {std::int64_t{100}, std::int32_t{0}}, "amplitude 0"},
        WrongCall{"LengthsDiffer", "VibrateWaveform", {Longs{0, 40}, Ints{255}, std::int32_t{-1}}, "2 timings but 1"},
        WrongCall{"RepeatOutside", "VibrateWaveform", {Longs{0, 40}, std::int32_t{2}}, "repeat index 2"},
        WrongCall{"EmptyLoop", "VibrateWaveform", {Longs{0, 0}, std::int32_t{0}}, "needs a length"},
        WrongCall{"UnknownEffect", "VibratePredefined", {std::int32_t{3}}, "unknown predefined effect 3"},
        WrongCall{"UnknownPrimitive", "VibrateComposition", {Ints{1, 2}}, "unknown composition primitive 2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VibrateControllerTest, AskingForTheWrongResultTypeIsALoggedErrorWithAnEmptyResult) {
    JavaObject vibrator = Make();
    LogCapture log;
    EXPECT_EQ(vibrator.Call<std::optional<Ints>>("HasVibrator"), std::nullopt);
    EXPECT_FALSE(vibrator.Call<bool>("Cancel"));
    EXPECT_EQ(log.Count(LogLevel::Error, "has no method"), 2);
    EXPECT_TRUE(VibrateControllerStandIn::Calls().empty());
}

TEST(AndroidBridge, AnUnknownClassGivesAnObjectWhoseCallsDoNothing) {
    LogCapture log;
    JavaObject missing("com.example.Nowhere", {std::int32_t{1}});
    EXPECT_EQ(log.Count(LogLevel::Error, "class com.example.Nowhere not found"), 1);
    EXPECT_FALSE(missing.IsValid());
    EXPECT_FALSE(missing.Call<bool>("HasVibrator"));
    EXPECT_EQ(missing.Call<std::optional<Ints>>("EffectSupported"), std::nullopt);
    missing.Call("Cancel");
    EXPECT_EQ(log.Entries().size(), 1u); // reported once, at construction
}

TEST(AndroidBridge, AConstructorNeedsMatchingArguments) {
    LogCapture log;
    JavaObject noActivity(VibrateControllerStandIn::kClassName);
    EXPECT_FALSE(noActivity.IsValid());
    EXPECT_EQ(log.Count(LogLevel::Error, "has no constructor ()"), 1);
    JavaObject withNull(VibrateControllerStandIn::kClassName, {JavaValue{}}); // a null activity is still an Object
    EXPECT_TRUE(withNull.IsValid());
}

TEST(AndroidBridge, ReleasedAndEmptyObjectsLogInsteadOfCrashing) {
    JavaObject vibrator(VibrateControllerStandIn::kClassName, {AndroidBridge::CurrentActivity()});
    vibrator.Dispose();
    JavaObject never;
    // Starts after Dispose, so the two errors counted are from the two calls: one on a released
    // object, one on an object that never had a class.
    LogCapture log;
    vibrator.Call("Cancel");
    EXPECT_FALSE(never.Call<bool>("HasVibrator"));
    EXPECT_EQ(log.Count(LogLevel::Error, "empty or released"), 2);
    EXPECT_TRUE(VibrateControllerStandIn::Calls().empty());
}

TEST(AndroidBridge, TheCurrentActivityIsOneObject) {
    JavaObject a = AndroidBridge::CurrentActivity();
    JavaObject b = AndroidBridge::CurrentActivity();
    EXPECT_TRUE(a.IsValid());
    EXPECT_EQ(a.Ref(), b.Ref());
    EXPECT_EQ(a.ClassName(), AndroidBridge::kActivityClass);
}

class Counter : public JavaStandIn {
public:
    explicit Counter(std::int64_t start) : JavaStandIn("test.Counter"), value_(start) {
        // The lambda keeps this, so a Counter must stay at one address; the test holds it by
        // shared_ptr. std::get finds the int64_t because the bridge matches the argument against
        // the declared Long first.
        DefineMethod("Add", {JavaType::Long}, JavaType::Long, [this](std::span<const JavaValue> a) -> JavaValue {
            return value_ += std::get<std::int64_t>(a[0]);
        });
        DefineMethod("Fail", {}, JavaType::Void, [](std::span<const JavaValue>) -> JavaValue {
            throw std::runtime_error("thrown on the other side");
        });
        DefineMethod("Self", {}, JavaType::String,
                     [](std::span<const JavaValue>) -> JavaValue { return std::string("me"); });
    }
    void Update(double dt) override { ticked_ += dt; }
    double ticked_ = 0.0;

private:
    std::int64_t value_;
};

TEST(AndroidBridge, RegisteredClassesAreConstructedCalledAndTickedUntilReset) {
    std::shared_ptr<Counter> made;
    // The factory stores its result in made, a local taken by reference, so the class must not be
    // constructed through this factory once the test has returned. It gives the test a view of the
    // object behind the JavaObject.
    AndroidBridge::RegisterClass("test.Counter", {JavaType::Long},
                                 [&made](std::span<const JavaValue> a) -> JavaObjectRef {
                                     made = std::make_shared<Counter>(std::get<std::int64_t>(a[0]));
                                     return made;
                                 });
    JavaObject counter("test.Counter", {std::int64_t{40}});
    EXPECT_EQ(counter.Call<std::int64_t>("Add", {std::int64_t{2}}), 42);
    EXPECT_EQ(counter.Call<std::string>("Self"), "me");
    LogCapture log;
    // The exception does not reach the caller; the bridge logs it after the class and method name.
    counter.Call("Fail");
    EXPECT_EQ(log.Count(LogLevel::Error, "test.Counter.Fail: thrown on the other side"), 1);
    AndroidBridge::Update(0.5);
    EXPECT_DOUBLE_EQ(made->ticked_, 0.5);

    ResetRegistry::ResetAll();
    EXPECT_FALSE(AndroidBridge::IsClassKnown("test.Counter"));
    EXPECT_TRUE(AndroidBridge::IsClassKnown(VibrateControllerStandIn::kClassName));
}

} // namespace
} // namespace engine
