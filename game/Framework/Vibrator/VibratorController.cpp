/*
 * Drives the vibration test panel. OnStart writes the report to the console and subscribes to the
 * input field and buttons; from then on an edit of the field replaces the stored timings and the
 * count of parse errors, and a click on play reads both to decide whether the pattern goes to the
 * Vibrator. Problems with the typed pattern go to the console, problems with missing scene
 * references to the log. OnDestroy undoes the subscriptions.
 */
#include "Framework/Vibrator/VibratorController.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/DeviceInfo.h"
#include "engine/ui/MethodRegistry.h"

#include <array>
#include <limits>

ENGINE_REGISTER_COMPONENT(Pelkor::Vibrator::VibratorController, "Pelkor.Vibrator.VibratorController")
ENGINE_REGISTER_METHOD(Pelkor::Vibrator::VibratorController, "TestWaveForm",
                       &Pelkor::Vibrator::VibratorController::TestWaveForm)
ENGINE_REGISTER_METHOD(Pelkor::Vibrator::VibratorController, "TestVibrate",
                       &Pelkor::Vibrator::VibratorController::TestVibrate)
ENGINE_REGISTER_METHOD(Pelkor::Vibrator::VibratorController, "TestEffect",
                       &Pelkor::Vibrator::VibratorController::TestEffect)
ENGINE_REGISTER_METHOD(Pelkor::Vibrator::VibratorController, "TestComposition",
                       &Pelkor::Vibrator::VibratorController::TestComposition)

namespace Pelkor::Vibrator {

namespace {

// Report() matches these rows to the bridge's answer by position, not by the constant's value:
// EFFECT_HEAVY_CLICK is 5 but reads answer 3. Reordering or inserting a row therefore shifts which
// answer each name gets.
constexpr std::array kEffects = {
    std::pair{VibrationEffect::EFFECT_CLICK, "EFFECT_CLICK"},
    std::pair{VibrationEffect::EFFECT_DOUBLE_CLICK, "EFFECT_DOUBLE_CLICK"},
    std::pair{VibrationEffect::EFFECT_TICK, "EFFECT_TICK"},
    std::pair{VibrationEffect::EFFECT_HEAVY_CLICK, "EFFECT_HEAVY_CLICK"},
};
// Matched by position like kEffects: PRIMITIVE_TICK is 7 but reads answer 4.
constexpr std::array kPrimitives = {
    std::pair{CompositionPrimitiveId::PRIMITIVE_CLICK, "PRIMITIVE_CLICK"},
    std::pair{CompositionPrimitiveId::PRIMITIVE_QUICK_RISE, "PRIMITIVE_QUICK_RISE"},
    std::pair{CompositionPrimitiveId::PRIMITIVE_SLOW_RISE, "PRIMITIVE_SLOW_RISE"},
    std::pair{CompositionPrimitiveId::PRIMITIVE_QUICK_FALL, "PRIMITIVE_QUICK_FALL"},
    std::pair{CompositionPrimitiveId::PRIMITIVE_TICK, "PRIMITIVE_TICK"},
};
constexpr const char* kMissing = "MISSING";

const char* BoolText(bool b) { return b ? "True" : "False"; }

/// The member name of a support answer, or its number when it is no member.
std::string SupportText(VibrationEffectSupport s) {
    // There is no default case, so a value outside the members falls through to the return below:
    // 7 gives "7".
    switch (s) {
    case VibrationEffectSupport::VIBRATION_EFFECT_SUPPORT_UNKNOWN: return "VIBRATION_EFFECT_SUPPORT_UNKNOWN";
    case VibrationEffectSupport::VIBRATION_EFFECT_SUPPORT_YES: return "VIBRATION_EFFECT_SUPPORT_YES";
    case VibrationEffectSupport::VIBRATION_EFFECT_SUPPORT_NO: return "VIBRATION_EFFECT_SUPPORT_NO";
    }
    return std::to_string(static_cast<std::int32_t>(s));
}

std::string Row(std::string_view name, std::string_view value) {
    std::string row = "\n\t ";
    row += name;
    row += " \t| ";
    row += value;
    return row;
}

// The range from '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage return.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

/// A decimal 32-bit signed integer with an optional sign and white space around it.
std::optional<std::int32_t> ParseInt32(std::string_view piece) {
    while (!piece.empty() && IsSpace(piece.front())) piece.remove_prefix(1);
    while (!piece.empty() && IsSpace(piece.back())) piece.remove_suffix(1);
    bool negative = false;
    if (!piece.empty() && (piece.front() == '+' || piece.front() == '-')) {
        negative = piece.front() == '-';
        piece.remove_prefix(1);
    }
    // Catches blank pieces and a lone sign, which would otherwise pass the digit loop as 0.
    if (piece.empty()) return std::nullopt;
    // The negative range reaches one further, so the limit depends on the sign: "-2147483648" is
    // accepted and "2147483648" is not.
    const std::int64_t limit = negative ? -std::int64_t{std::numeric_limits<std::int32_t>::min()}
                                        : std::int64_t{std::numeric_limits<std::int32_t>::max()};
    std::int64_t value = 0;
    for (char c : piece) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Checking after each digit keeps value at or below the limit before the next
        // multiplication, so the 64-bit arithmetic cannot overflow however long the piece is.
        if (value > limit) return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

} // namespace

void VibratorController::Fields(engine::FieldVisitor& v) {
    v("vibrator", vibrator);
    v("console", console);
    v("timingsField", timingsField);
    v("repeat", repeat);
    v("play", play);
    v("cancel", cancel);
}

std::string VibratorController::Report() const {
    std::string report = "[DEVICE] Type: ";
    report += engine::DeviceTypeName(engine::DeviceInfo::Type());
    report += "\n[DEVICE] Model: " + engine::DeviceInfo::Model();
    report += "\n[DEVICE] Name: " + engine::DeviceInfo::Name();
    const Vibrator* bridge = vibrator.Get();
    // A missing bridge ends the report early but keeps the device lines, so the console still
    // shows something useful.
    if (!bridge) return report + "\n[ERROR] No vibrator to ask";

    // HasVibrator comes from the value the bridge cached in its own OnCreate; the other answers
    // are asked from the Java side now.
    report += std::string("\n[Vibrator] HasVibrator: ") + BoolText(bridge->HasVibrator());
    report += std::string("\n[Vibrator] HasAmplitudeControl: ") + BoolText(bridge->HasAmplitudeControl());
    report +=
        std::string("\n[Vibrator] IsVibrationEffectsSupported: ") + BoolText(bridge->IsVibrationEffectsSupported());
    report +=
        std::string("\n[Vibrator] IsPredefinedEffectsSupported: ") + BoolText(bridge->IsPredefinedEffectsSupported());
    report += std::string("\n[Vibrator] IsCompositionsSupported: ") + BoolText(bridge->IsCompositionsSupported());

    report += "\n[Vibrator] Effects support:";
    if (auto effects = bridge->EffectSupported()) {
        // With an answer of two entries, the first two rows show them and the last two show
        // MISSING. The temporary string from SupportText lives until the full expression ends, by
        // which time Row has copied it.
        for (size_t i = 0; i < kEffects.size(); ++i)
            report += Row(kEffects[i].second, i < effects->size() ? SupportText((*effects)[i]) : kMissing);
    } else {
        report += "\n\tNONE";
    }

    report += "\n[Vibrator] Primitives support:";
    if (auto primitives = bridge->PrimitivesSupported()) {
        for (size_t i = 0; i < kPrimitives.size(); ++i)
            report += Row(kPrimitives[i].second, i < primitives->size() ? BoolText((*primitives)[i]) : kMissing);
    } else {
        report += "\n\tNONE";
    }
    return report;
}

// Each reference may be unset: the panel then works with what it has, and an absent field or
// button is simply not subscribed to.
void VibratorController::OnStart() {
    if (!vibrator) engine::Log::Error("VibratorController on '{}': no vibrator is set", Owner().Name());
    if (console)
        console->SetText(Report());
    else
        engine::Log::Error("VibratorController on '{}': no console is set", Owner().Name());

    if (timingsField) timingsField->onEndEdit += engine::Bind(this, &VibratorController::TimingsEdited);
    if (play) play->onClick += engine::Bind(this, &VibratorController::TestWaveForm);
    if (cancel) cancel->onClick += engine::Bind(this, &VibratorController::CancelVibration);
    subscribed_ = true;
}

void VibratorController::OnDestroy() {
    // A panel destroyed before OnStart has run has nothing to unsubscribe.
    if (!subscribed_) return;
    // Removal builds a new Bind, so the object and method must be the same pair that OnStart
    // added; change both places together.
    if (timingsField) timingsField->onEndEdit -= engine::Bind(this, &VibratorController::TimingsEdited);
    if (play) play->onClick -= engine::Bind(this, &VibratorController::TestWaveForm);
    if (cancel) cancel->onClick -= engine::Bind(this, &VibratorController::CancelVibration);
    subscribed_ = false;
}

void VibratorController::TimingsEdited(std::string text) {
    parseErrors = 0;
    std::vector<std::string_view> pieces;
    // The pieces are views into text, which is this function's own copy and so outlives them.
    std::string_view rest = text;
    for (size_t comma; (comma = rest.find(',')) != std::string_view::npos; rest.remove_prefix(comma + 1))
        pieces.push_back(rest.substr(0, comma));
    // The part after the last comma is always a piece, even when empty: "100," gives "100" and "",
    // and an empty text gives one empty piece. Empty pieces count as parse errors.
    pieces.push_back(rest);

    // A piece that fails keeps its 0, so positions still match what was typed. For "100,x,50" the
    // timings become 100, 0, 50 with one error, and TestWaveForm refuses to play them until an
    // edit parses fully.
    timings = std::vector<std::int64_t>(pieces.size(), 0);
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (auto value = ParseInt32(pieces[i])) {
            (*timings)[i] = *value;
        } else {
            AppendToConsole("\n[ERROR] Can't parse " + std::string(pieces[i]));
            ++parseErrors;
        }
    }
}

void VibratorController::TestWaveForm() {
    // Tested before the timings, because a bad edit leaves timings set and only the error count
    // shows that they are incomplete.
    if (parseErrors > 0) {
        AppendToConsole("\n[ERROR] Can't play having " + std::to_string(parseErrors) + " parse errors");
        return;
    }
    if (!timings) {
        AppendToConsole("\n[ERROR] Can't play without timings");
        return;
    }
    if (!vibrator) {
        engine::Log::Error("VibratorController on '{}': no vibrator to play on", Owner().Name());
        return;
    }
    const bool repeating = repeat && repeat->IsOn();
    // The last argument is the index in the timings to repeat from: 0 starts over from the
    // beginning, while -1 means play once.
    vibrator->VibrateWaveform(*timings, repeating ? 0 : -1);
}

void VibratorController::CancelVibration() {
    if (!vibrator) {
        engine::Log::Error("VibratorController on '{}': no vibrator to cancel", Owner().Name());
        return;
    }
    vibrator->Cancel();
}

void VibratorController::AppendToConsole(std::string_view line) {
    if (!console) {
        // substr(1) drops the leading line break that console lines carry, so line must not be
        // empty; substr throws on an empty view.
        engine::Log::Error("VibratorController on '{}': no console for \"{}\"", Owner().Name(), line.substr(1));
        return;
    }
    console->SetText(console->GetText() + std::string(line));
}

} // namespace Pelkor::Vibrator
