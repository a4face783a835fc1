#pragma once
// PropellerController: spins its object about `axis`, taken in the object's own frame, every fixed
// step (so a tilted propeller spins about its tilted axis).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Ostrane::Runtime::PropsSystem {

class PropellerController : public engine::Component {
public:
    engine::Transform& Transform() const { return *transform_.Get(); }
    void SetTransform(engine::Transform& t) { transform_ = &t; }

    void OnCreate() override { transform_ = &GetTransform(); }
    void OnFixedStep() override;
    void Fields(engine::FieldVisitor& v) override;

    float angularSpeed = 0;     ///< degrees per second
    engine::Vec3 axis{0, 0, 1}; ///< in the object's own frame

private:
    engine::Ref<engine::Transform> transform_;
};

} // namespace Ostrane::Runtime::PropsSystem
