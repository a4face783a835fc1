#pragma once
// CharacterKeyboardInput: the only writer of the members' movement input. Every frame it reads the
// two virtual axes the touch pad writes and hands the direction (at most unit length) to every
// member in the crowd's list.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <string>

namespace Ostrane::Runtime::CharacterSystem {

class Character;

class CharacterKeyboardInput : public engine::Component {
public:
    engine::Vec2 InputVector() const { return inputVector_; }
    void SetInputVector(engine::Vec2 v) { inputVector_ = v; }

    void OnFrame() override;
    void Fields(engine::FieldVisitor& v) override;

    std::string verticalAxisName = "Vertical";
    std::string horizontalAxisName = "Horizontal";
    engine::Ref<Character> character;

private:
    engine::Vec2 inputVector_{0};
};

} // namespace Ostrane::Runtime::CharacterSystem
