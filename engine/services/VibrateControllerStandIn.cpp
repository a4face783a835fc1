#include "engine/services/VibrateControllerStandIn.h"

#include "engine/core/Log.h"
#include "engine/services/AndroidBridge.h"
#include "engine/services/internal/ControllerRumble.h"
#include "engine/services/internal/RumblePlayer.h"

#include <numeric>

namespace engine {
namespace {
using services::internal::RumbleSegment;
using Args = std::span<const JavaValue>;

constexpr int kDefaultAmplitude = 255; // what -1 (the device default) plays as

struct Device {
    VibratorCapabilities capabilities;
    std::vector<RecordedJavaCall> calls;
    std::vector<RumbleCommand> rumbles;
};

Device& SimulatedDevice() {
    static Device device;
    return device;
}

// Short pulses standing in for the device's own effect and primitive shapes.
std::optional<std::vector<RumbleSegment>> EffectPattern(int id) {
    // Segments are {milliseconds, amplitude}, with amplitude 0 as a pause, so the double click
    // lasts 20 + 80 + 20 = 120 ms. An unlisted id gives no pattern, which the caller logs.
    switch (id) {
    case 0: return std::vector<RumbleSegment>{{20, 200}};                     // click
    case 1: return std::vector<RumbleSegment>{{20, 200}, {80, 0}, {20, 200}}; // double click
    case 2: return std::vector<RumbleSegment>{{10, 100}};                     // tick
    case 5: return std::vector<RumbleSegment>{{30, 255}};                     // heavy click
    default: return std::nullopt;
    }
}

std::optional<RumbleSegment> PrimitivePattern(int id) {
    switch (id) {
    case 1: return RumbleSegment{20, 200};  // click
    case 4: return RumbleSegment{80, 150};  // quick rise
    case 5: return RumbleSegment{200, 120}; // slow rise
    case 6: return RumbleSegment{80, 150};  // quick fall
    case 7: return RumbleSegment{10, 100};  // tick
    default: return std::nullopt;
    }
}
} // namespace

struct VibrateControllerStandIn::Impl {
    // Declared before the player, whose callback uses it, so it is built first and destroyed last.
    // The callback also captures this, so an Impl must stay at one address.
    services::internal::ControllerRumble controller;
    services::internal::RumblePlayer player{[this](int amplitude, std::int64_t ms) {
        SimulatedDevice().rumbles.push_back({amplitude, ms});
        controller.Rumble(amplitude, ms);
    }};

    void Play(std::vector<RumbleSegment> segments, int repeat) {
        // Without a vibrator nothing plays and the pattern is not checked. The other capability
        // flags are only reported to the caller and do not hold back playback.
        if (!SimulatedDevice().capabilities.hasVibrator) return;
        // -1 means no repeat; otherwise repeat is the index of the segment where the looping part
        // begins. An empty pattern therefore accepts only -1.
        if (repeat < -1 || repeat >= int(segments.size())) {
            Log::Error("VibrateController: repeat index {} is outside the pattern of {}", repeat, segments.size());
            return;
        }
        for (const RumbleSegment& s : segments)
            if (s.milliseconds < 0) {
                Log::Error("VibrateController: negative timing {}", s.milliseconds);
                return;
            }
        // Only the looping part needs a length: timings 50, 0, 0 are refused with repeat 1, where
        // the sum is 0, and accepted with repeat 0, where it is 50. Negative timings are ruled out
        // above, so they cannot cancel out positive ones here.
        if (repeat >= 0 &&
            std::accumulate(segments.begin() + repeat, segments.end(), std::int64_t(0),
                            [](std::int64_t sum, const RumbleSegment& s) { return sum + s.milliseconds; }) == 0) {
            Log::Error("VibrateController: a repeating pattern needs a length");
            return;
        }
        player.Play(std::move(segments), repeat);
    }
};

void VibrateControllerStandIn::Register() {
    AndroidBridge::RegisterClass(kClassName, {JavaType::Object}, [](Args args) -> JavaObjectRef {
        const auto* activity = std::get_if<JavaObjectRef>(&args[0]); // null arrives as no value
        return std::make_shared<VibrateControllerStandIn>(activity ? *activity : nullptr);
    });
}

void VibrateControllerStandIn::SetCapabilities(VibratorCapabilities capabilities) {
    SimulatedDevice().capabilities = std::move(capabilities);
}
const VibratorCapabilities& VibrateControllerStandIn::Capabilities() { return SimulatedDevice().capabilities; }
const std::vector<RecordedJavaCall>& VibrateControllerStandIn::Calls() { return SimulatedDevice().calls; }
const std::vector<RumbleCommand>& VibrateControllerStandIn::Rumbles() { return SimulatedDevice().rumbles; }
void VibrateControllerStandIn::ClearRecords() {
    SimulatedDevice().calls.clear();
    SimulatedDevice().rumbles.clear();
}
void VibrateControllerStandIn::ResetDevice() { SimulatedDevice() = Device{}; }

VibrateControllerStandIn::VibrateControllerStandIn(JavaObjectRef /*activity*/)
    : JavaStandIn(kClassName), impl_(std::make_unique<Impl>()) {
    using T = JavaType;
    // Every accepted call is recorded, then handled.
    auto define = [this](const char* name, std::vector<JavaType> params, JavaType result, Body body) {
        DefineMethod(name, std::move(params), result, [name, body = std::move(body)](Args args) {
            SimulatedDevice().calls.push_back({name, {args.begin(), args.end()}});
            return body(args);
        });
    };
    auto answer = [](bool VibratorCapabilities::*flag) {
        return [flag](Args) -> JavaValue { return SimulatedDevice().capabilities.*flag; };
    };
    define("HasVibrator", {}, T::Boolean, answer(&VibratorCapabilities::hasVibrator));
    define("HasAmplitudeControl", {}, T::Boolean, answer(&VibratorCapabilities::hasAmplitudeControl));
    define("IsVibrationEffectsSupported", {}, T::Boolean, answer(&VibratorCapabilities::vibrationEffectsSupported));
    define("IsPredefinedEffectsSupported", {}, T::Boolean, answer(&VibratorCapabilities::predefinedEffectsSupported));
    define("IsCompositionsSupported", {}, T::Boolean, answer(&VibratorCapabilities::compositionsSupported));
    define("EffectSupported", {}, T::IntArray, [](Args) -> JavaValue {
        const auto& support = SimulatedDevice().capabilities.effectSupport;
        // An unset list is answered as null, which a caller can tell apart from an empty list.
        return support ? JavaValue(*support) : JavaValue();
    });
    define("PrimitivesSupported", {}, T::BooleanArray, [](Args) -> JavaValue {
        const auto& support = SimulatedDevice().capabilities.primitivesSupported;
        return support ? JavaValue(*support) : JavaValue();
    });

    Impl& m = *impl_;
    define("Vibrate", {T::Long, T::Int}, T::Void, [&m](Args args) -> JavaValue {
        const auto ms = std::get<std::int64_t>(args[0]);
        const auto amplitude = std::get<std::int32_t>(args[1]);
        // 0 is refused here, while VibrateWaveform accepts it as a pause.
        if (amplitude != -1 && (amplitude < 1 || amplitude > 255)) {
            Log::Error("VibrateController: amplitude {} must be 1 to 255, or -1", amplitude);
            return {};
        }
        m.Play({{ms, amplitude == -1 ? kDefaultAmplitude : amplitude}}, -1);
        return {};
    });
    define("VibratePredefined", {T::Int}, T::Void, [&m](Args args) -> JavaValue {
        const auto id = std::get<std::int32_t>(args[0]);
        if (auto pattern = EffectPattern(id))
            m.Play(std::move(*pattern), -1);
        else
            Log::Error("VibrateController: unknown predefined effect {}", id);
        return {};
    });
    define("VibrateWaveform", {T::LongArray, T::IntArray, T::Int}, T::Void, [&m](Args args) -> JavaValue {
        const auto& timings = std::get<std::vector<std::int64_t>>(args[0]);
        const auto& amplitudes = std::get<std::vector<std::int32_t>>(args[1]);
        // The arrays are read in pairs by index, so unequal lengths would run past the end of the
        // shorter one or drop part of the longer.
        if (timings.size() != amplitudes.size()) {
            Log::Error("VibrateController: {} timings but {} amplitudes", timings.size(), amplitudes.size());
            return {};
        }
        std::vector<RumbleSegment> segments;
        for (size_t i = 0; i < timings.size(); ++i) {
            const int a = amplitudes[i];
            if (a != -1 && (a < 0 || a > 255)) {
                Log::Error("VibrateController: amplitude {} must be 0 to 255, or -1", a);
                return {};
            }
            segments.push_back({timings[i], a == -1 ? kDefaultAmplitude : a});
        }
        m.Play(std::move(segments), std::get<std::int32_t>(args[2]));
        return {};
    });
    define("VibrateWaveform", {T::LongArray, T::Int}, T::Void, [&m](Args args) -> JavaValue {
        const auto& timings = std::get<std::vector<std::int64_t>>(args[0]);
        std::vector<RumbleSegment> segments;
        // Without amplitudes the timings alternate off and on, starting with off: 100, 200, 50
        // means 100 ms of pause, 200 ms at 255, then 50 ms of pause.
        for (size_t i = 0; i < timings.size(); ++i) segments.push_back({timings[i], i % 2 ? kDefaultAmplitude : 0});
        m.Play(std::move(segments), std::get<std::int32_t>(args[1]));
        return {};
    });
    define("VibrateComposition", {T::IntArray}, T::Void, [&m](Args args) -> JavaValue {
        std::vector<RumbleSegment> segments;
        for (std::int32_t id : std::get<std::vector<std::int32_t>>(args[0])) {
            auto primitive = PrimitivePattern(id);
            // One unknown id refuses the whole composition, as playback starts only after the
            // loop. Ids 1 and 7 give 20 ms at 200, then 10 ms at 100.
            if (!primitive) {
                Log::Error("VibrateController: unknown composition primitive {}", id);
                return {};
            }
            segments.push_back(*primitive);
        }
        m.Play(std::move(segments), -1);
        return {};
    });
    define("Cancel", {}, T::Void, [&m](Args) -> JavaValue {
        m.player.Stop();
        return {};
    });
}

// Stops while Impl is still whole, before its player and controller are destroyed.
VibrateControllerStandIn::~VibrateControllerStandIn() { impl_->player.Stop(); }

void VibrateControllerStandIn::Update(double realSecondsElapsed) { impl_->player.Advance(realSecondsElapsed); }

bool VibrateControllerStandIn::IsVibrating() const { return impl_->player.Playing(); }

} // namespace engine
