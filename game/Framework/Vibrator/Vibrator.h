#pragma once
// Vibrator: the bridge to the app's Android-side vibration class. Each operation calls the method
// of the same name there; the ones that make the device vibrate do nothing while the player has
// switched vibration off (GameManager::VibrationEnabled). When the Android class cannot be created
// the bridge logs one error and every operation does nothing.
#include "Framework/Vibrator/VibrationTypes.h"

#include "engine/core/Component.h"
#include "engine/services/JavaObject.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Pelkor::Vibrator {

class Vibrator : public engine::Component {
public:
    /// `androidClass`: the Android-side class to construct (the app's vibration class by default).
    explicit Vibrator(std::string androidClass = DefaultAndroidClass());
    static std::string DefaultAndroidClass();

    bool HasVibrator() const;
    bool HasAmplitudeControl() const;
    bool IsVibrationEffectsSupported() const;
    bool IsPredefinedEffectsSupported() const;
    bool IsCompositionsSupported() const;
    std::optional<std::vector<VibrationEffectSupport>> EffectSupported() const;
    std::optional<std::vector<bool>> PrimitivesSupported() const;

    void Vibrate(std::int64_t duration, std::int32_t amplitude);
    void VibratePredefined(std::int32_t effectId);
    void VibrateWaveform(const std::vector<std::int64_t>& timings, const std::vector<std::int32_t>& amplitudes,
                         std::int32_t repeat);
    void VibrateWaveform(const std::vector<std::int64_t>& timings, std::int32_t repeat);
    void VibrateComposition(const std::vector<std::int32_t>& primitiveIds);
    void Cancel();

    void OnCreate() override;
    void OnDestroy() override;

    static inline bool canVibrate = true;

private:
    /// The Android-side object, when it was made.
    const engine::JavaObject* Device() const;
    /// The device, when vibration is switched on.
    const engine::JavaObject* GatedDevice() const;

    std::string androidClass_;
    engine::JavaObject vibrator;
    bool _hasVibrator = false;
};

} // namespace Pelkor::Vibrator
