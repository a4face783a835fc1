/*
 * Animates a marker's size and colour in a repeating loop. OnEnable prepares what the steps rely
 * on: the shader property id, a zeroed clock and the inverse duration. OnFixedStep then samples
 * the curve and gradient, applies them to whichever targets are set, and advances the clock last,
 * so the first step after enabling shows progress 0.
 */
#include "Runtime/PropsSystem/TargetIndicator.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(Ostrane::Runtime::PropsSystem::TargetIndicator, "Ostrane.Runtime.PropsSystem.TargetIndicator")

namespace Ostrane::Runtime::PropsSystem {

void TargetIndicator::Fields(engine::FieldVisitor& v) {
    v("renderer", renderer);
    v("targetTransform", targetTransform);
    v("scale", scale);
    v("gradient", gradient);
    v("loopDuration", loopDuration);
    v("colorName", colorName);
}

void TargetIndicator::OnEnable() {
    colorId = engine::Shader::PropertyToID(colorName);
    time = 0;
    // A loop of no length has no progress to make: the first sample is held rather than dividing by 0.
    if (loopDuration > 0) {
        oneDiv = 1.0f / loopDuration;
    } else {
        oneDiv = 0;
        if (!warned_)
            engine::Log::Warning("TargetIndicator on '{}': loopDuration {} is not positive, the marker holds still",
                                 Owner().Name(), loopDuration);
        // Not cleared by a later enable, so switching the marker off and on does not repeat the
        // warning.
        warned_ = true;
    }
    propertyBlock = {};
}

void TargetIndicator::OnFixedStep() {
    // Strictly greater, so the loop's end can be shown: with duration 1 and steps of 0.25,
    // progress runs 0, 0.25, 0.5, 0.75, 1, then 0 again.
    if (time > loopDuration) time = 0;
    progress = time * oneDiv;
    const float s = scale.Evaluate(progress);
    scaleVector = {s, s, s};
    if (targetTransform) targetTransform->SetLocalScale(scaleVector);
    if (renderer) {
        // The current block is read back first so that the write below changes one colour and
        // keeps the rest.
        if (renderer->HasPropertyBlock()) renderer->GetPropertyBlock(propertyBlock);
        propertyBlock.SetColor(colorId, gradient.Evaluate(time * oneDiv));
        renderer->SetPropertyBlock(propertyBlock);
    }
    if (oneDiv > 0) time += engine::Time::FixedDeltaTime();
}

} // namespace Ostrane::Runtime::PropsSystem
