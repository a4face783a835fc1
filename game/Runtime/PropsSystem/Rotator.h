#pragma once
// Rotator: spins its object about the world vertical every fixed step, whatever its tilt.
#include "engine/core/Component.h"

class Rotator : public engine::Component {
public:
    void OnFixedStep() override;
    void Fields(engine::FieldVisitor& v) override;

    float angularSpeed = 180; ///< degrees per second
};
