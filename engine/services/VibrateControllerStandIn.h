#pragma once
// The desktop stand-in for the app's Android-side vibration class. It answers the capability
// queries from settable capabilities, records every call it accepts (for tests and diagnostics) and
// plays vibrations as rumble of the first attached game controller; with no controller, or SDL not
// initialised, it only records. Patterns advance in AndroidBridge::Update.
//
// Methods (Java signatures):
//   constructor(Object activity)
//   boolean HasVibrator(), HasAmplitudeControl(), IsVibrationEffectsSupported(),
//           IsPredefinedEffectsSupported(), IsCompositionsSupported()
//   int[] EffectSupported()          one answer per effect: click, double click, tick, heavy click
//   boolean[] PrimitivesSupported()  one per primitive: click, quick rise, slow rise, quick fall, tick
//   void Vibrate(long milliseconds, int amplitude)        amplitude 1..255, or -1 for the default
//   void VibratePredefined(int effectId)                  0, 1, 2 or 5
//   void VibrateWaveform(long[] timings, int[] amplitudes, int repeat)
//   void VibrateWaveform(long[] timings, int repeat)      timings alternate off, on, off, ...
//   void VibrateComposition(int[] primitiveIds)           1, 4, 5, 6 or 7
//   void Cancel()
// repeat is -1 to play once, or the index the pattern loops back to until cancelled. Values the
// device would refuse (bad amplitude, lengths that differ, unknown effect) are logged errors and
// play nothing; the call is still recorded.
#include "engine/services/JavaStandIn.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct VibratorCapabilities {
    bool hasVibrator = true;
    bool hasAmplitudeControl = true;
    bool vibrationEffectsSupported = true;
    bool predefinedEffectsSupported = true;
    bool compositionsSupported = true;
    /// Per predefined effect: 0 unknown, 1 yes, 2 no. nullopt answers null.
    std::optional<std::vector<std::int32_t>> effectSupport = std::vector<std::int32_t>{1, 1, 1, 1};
    /// Per composition primitive. nullopt answers null.
    std::optional<std::vector<bool>> primitivesSupported = std::vector<bool>{true, true, true, true, true};
};

struct RecordedJavaCall {
    std::string method;
    std::vector<JavaValue> args;
};

/// One motor command: strength 0..255 for a duration (0, 0 stops).
struct RumbleCommand {
    int amplitude;
    std::int64_t milliseconds;
    bool operator==(const RumbleCommand&) const = default;
};

class VibrateControllerStandIn : public JavaStandIn {
public:
    static constexpr const char* kClassName = "com.posse.haptics.VibrateController";

    /// Adds the class to the bridge (the bridge does this for its built-ins).
    static void Register();
    /// The simulated device, shared by all objects of the class; a reset restores the defaults.
    static void SetCapabilities(VibratorCapabilities capabilities);
    static const VibratorCapabilities& Capabilities();
    static const std::vector<RecordedJavaCall>& Calls();
    static const std::vector<RumbleCommand>& Rumbles();
    static void ClearRecords();
    static void ResetDevice();

    explicit VibrateControllerStandIn(JavaObjectRef activity);
    ~VibrateControllerStandIn() override;
    void Update(double realSecondsElapsed) override;
    bool IsVibrating() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
