#pragma once
// VibratorController: a developer panel for the device's vibration support. When it starts it
// writes a capability report of the device and the vibration bridge to its console; the tester
// types a pattern as comma-separated timings, plays it once or repeating, and cancels it.
//
// Console lines beyond the report: "\n[ERROR] Can't parse <piece>" per bad piece of an edit,
// "\n[ERROR] Can't play having <n> parse errors" for a refused play, and
// "\n[ERROR] Can't play without timings" for a play before any timings were entered (the device
// would be handed no pattern at all). A capability answer shorter than the four effects or five
// primitives the report lists shows "MISSING" for each entry it lacks.
#include "Framework/Vibrator/VibrationTypes.h"
#include "Framework/Vibrator/Vibrator.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Pelkor::Vibrator {

class VibratorController : public engine::Component {
public:
    /// Plays the last parsed pattern, once or repeating from its start (bound to `play`).
    void TestWaveForm();
    // Placeholders for further trials; nothing binds them.
    void TestVibrate() {}
    void TestEffect() {}
    void TestComposition() {}

    /// The capability report as the console shows it at start.
    std::string Report() const;

    void OnStart() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override;

    engine::Ref<Vibrator> vibrator;
    engine::Ref<engine::Text> console;
    engine::Ref<engine::InputField> timingsField;
    engine::Ref<engine::Toggle> repeat;
    engine::Ref<engine::Button> play;
    engine::Ref<engine::Button> cancel;
    /// The last parsed pattern; none until the first edit.
    std::optional<std::vector<std::int64_t>> timings;
    /// Pieces of the last edit that failed to parse.
    std::int32_t parseErrors = 0;

private:
    /// End of editing of `timingsField`: parses `text` into `timings`.
    void TimingsEdited(std::string text);
    /// Click of `cancel`.
    void CancelVibration();
    void AppendToConsole(std::string_view line);

    bool subscribed_ = false;
};

} // namespace Pelkor::Vibrator
