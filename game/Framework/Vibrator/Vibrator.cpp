/*
 * Forwards vibration requests and capability questions to one Java object that is made in OnCreate
 * and disposed of in OnDestroy. Two accessors decide whether a call goes out: Device() needs only
 * a valid object and serves the questions and Cancel, while GatedDevice() also asks the game
 * manager and serves the operations that start a vibration. Either returns null to make the caller
 * skip its Java call.
 */
#include "Framework/Vibrator/Vibrator.h"

#include "Game/GameManager.h"

#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/AndroidBridge.h"
#include "engine/services/VibrateControllerStandIn.h"

ENGINE_REGISTER_COMPONENT(Pelkor::Vibrator::Vibrator, "Pelkor.Vibrator.Vibrator")

namespace Pelkor::Vibrator {

namespace {
const bool resetRegistered = engine::ResetRegistry::Add([] { Vibrator::canVibrate = true; });
} // namespace

Vibrator::Vibrator(std::string androidClass) : androidClass_(std::move(androidClass)) { (void)resetRegistered; }

std::string Vibrator::DefaultAndroidClass() { return engine::VibrateControllerStandIn::kClassName; }

void Vibrator::OnCreate() {
    engine::JavaObject activity = engine::AndroidBridge::CurrentActivity();
    engine::Log::Info("[Vibrator] Creating vibrator object");
    // An unknown class is reported once by the bridge; the object then stays invalid and every
    // operation below skips it.
    vibrator = engine::JavaObject(androidClass_, {activity});
    // Asked once and cached, so HasVibrator() answers false until OnCreate has run and makes no
    // Java call later.
    if (const auto* device = Device()) _hasVibrator = device->Call<bool>("HasVibrator");
}

void Vibrator::OnDestroy() {
    if (vibrator.IsValid()) vibrator.Dispose();
}

const engine::JavaObject* Vibrator::Device() const { return vibrator.IsValid() ? &vibrator : nullptr; }

const engine::JavaObject* Vibrator::GatedDevice() const {
    // The game manager is looked up on each call, so a changed setting applies from the next
    // request. A missing manager counts as vibration off, and is logged even when there is no Java
    // object either.
    GameManager* game = GameManager::Instance();
    if (!game) {
        engine::Log::Error("[Vibrator] No game manager to ask whether vibration is on; not vibrating");
        return nullptr;
    }
    return game->VibrationEnabled() ? Device() : nullptr;
}

// canVibrate affects only this answer; GatedDevice() does not read it, so clearing it does not
// stop Vibrate and its siblings.
bool Vibrator::HasVibrator() const { return _hasVibrator && canVibrate; }

bool Vibrator::HasAmplitudeControl() const {
    const auto* d = Device();
    return d && d->Call<bool>("HasAmplitudeControl");
}
bool Vibrator::IsVibrationEffectsSupported() const {
    const auto* d = Device();
    return d && d->Call<bool>("IsVibrationEffectsSupported");
}
bool Vibrator::IsPredefinedEffectsSupported() const {
    const auto* d = Device();
    return d && d->Call<bool>("IsPredefinedEffectsSupported");
}
bool Vibrator::IsCompositionsSupported() const {
    const auto* d = Device();
    return d && d->Call<bool>("IsCompositionsSupported");
}

std::optional<std::vector<VibrationEffectSupport>> Vibrator::EffectSupported() const {
    const auto* d = Device();
    if (!d) return std::nullopt;
    // There are two ways to get nothing: no Java object, or a call that yields no array. An empty
    // array is a different result and comes back as an empty vector.
    auto answer = d->Call<std::optional<std::vector<std::int32_t>>>("EffectSupported");
    if (!answer) return std::nullopt;
    std::vector<VibrationEffectSupport> support;
    support.reserve(answer->size());
    // The enum has a fixed 32-bit underlying type, so a number outside its members, such as 7,
    // survives the cast unchanged and a caller can still show it.
    for (std::int32_t v : *answer) support.push_back(static_cast<VibrationEffectSupport>(v));
    return support;
}

std::optional<std::vector<bool>> Vibrator::PrimitivesSupported() const {
    const auto* d = Device();
    if (!d) return std::nullopt;
    return d->Call<std::optional<std::vector<bool>>>("PrimitivesSupported");
}

void Vibrator::Vibrate(std::int64_t duration, std::int32_t amplitude) {
    if (const auto* d = GatedDevice()) d->Call("Vibrate", {duration, amplitude});
}

void Vibrator::VibratePredefined(std::int32_t effectId) {
    if (const auto* d = GatedDevice()) d->Call("VibratePredefined", {effectId});
}

void Vibrator::VibrateWaveform(const std::vector<std::int64_t>& timings, const std::vector<std::int32_t>& amplitudes,
                               std::int32_t repeat) {
    if (const auto* d = GatedDevice()) d->Call("VibrateWaveform", {timings, amplitudes, repeat});
}

void Vibrator::VibrateWaveform(const std::vector<std::int64_t>& timings, std::int32_t repeat) {
    if (const auto* d = GatedDevice()) d->Call("VibrateWaveform", {timings, repeat});
}

void Vibrator::VibrateComposition(const std::vector<std::int32_t>& primitiveIds) {
    if (const auto* d = GatedDevice()) d->Call("VibrateComposition", {primitiveIds});
}

void Vibrator::Cancel() {
    // Uses Device() and not the gated one, so a vibration already running can be stopped after the
    // player has switched vibration off.
    if (const auto* d = Device()) d->Call("Cancel");
}

} // namespace Pelkor::Vibrator
