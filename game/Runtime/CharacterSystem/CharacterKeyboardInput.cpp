/*
 * Turns two named axes into one movement vector a frame and copies it into each non-null member of
 * the crowd, so members never read the axes themselves.
 */
#include "Runtime/CharacterSystem/CharacterKeyboardInput.h"

#include "Runtime/CharacterSystem/Character.h"
#include "Runtime/CharacterSystem/CharacterAnimator.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/VirtualAxes.h"

#include <cmath>

ENGINE_REGISTER_COMPONENT(Ostrane::Runtime::CharacterSystem::CharacterKeyboardInput,
                          "Ostrane.Runtime.CharacterSystem.CharacterKeyboardInput")

namespace Ostrane::Runtime::CharacterSystem {

void CharacterKeyboardInput::Fields(engine::FieldVisitor& v) {
    v("verticalAxisName", verticalAxisName);
    v("horizontalAxisName", horizontalAxisName);
    v("character", character);
}

void CharacterKeyboardInput::OnFrame() {
    inputVector_ = {engine::VirtualAxes::Value(horizontalAxisName), engine::VirtualAxes::Value(verticalAxisName)};
    const float sqr = inputVector_.x * inputVector_.x + inputVector_.y * inputVector_.y;
    // Only a vector longer than 1 is scaled, so a half-pushed pad keeps its smaller value: (1, 1)
    // becomes about (0.71, 0.71), while (0.3, 0.4) passes unchanged.
    if (sqr > 1) inputVector_ /= std::sqrt(sqr);
    if (!character) return;
    for (auto& member : character->CharacterAnimators())
        if (member) member->SetMovement(inputVector_);
}

} // namespace Ostrane::Runtime::CharacterSystem
