#pragma once
// Rigidbody: makes its object (and the colliders of its object and children) a body of the
// physics world. A kinematic body follows its transform and pushes dynamic bodies; a dynamic body
// falls, collides and writes its transform after each physics step. The body's centre of mass is
// the volume-weighted centre of its colliders.
//
// Forces: `Force` and `Acceleration` act during the next step; `Impulse` and `VelocityChange`
// change the velocity at once (readable before the step).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

namespace physics::internal {
class PhysicsWorld;
struct BodyState;
} // namespace physics::internal

enum class ForceMode {
    Force,          ///< N, scaled by the step time and divided by mass
    Acceleration,   ///< m/s², scaled by the step time, mass ignored
    Impulse,        ///< N·s, divided by mass, at once
    VelocityChange, ///< m/s, at once, mass ignored
};

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float Mass() const { return mass_; }
    void SetMass(float kg);
    bool IsKinematic() const { return isKinematic_; }
    void SetKinematic(bool kinematic);
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    /// Linear damping (1/s): the velocity loses about drag × dt of itself each step.
    float Drag() const { return drag_; }
    void SetDrag(float drag);
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);

    /// Velocity (m/s). Kinematic bodies report what was last written.
    Vec3 Velocity() const;
    void SetVelocity(const Vec3& v);
    /// Angular velocity (radians/s, world axes).
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(const Vec3& w);

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

    /// World position of the centre of mass.
    Vec3 WorldCenterOfMass() const;
    /// A resting dynamic body falls asleep; forces and velocity writes wake it.
    bool IsSleeping() const;
    void WakeUp();

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class physics::internal::PhysicsWorld;
    float mass_ = 1;            ///< kg, > 0
    float drag_ = 0;            ///< 1/s
    float angularDrag_ = 0.05f; ///< 1/s
    bool useGravity_ = true;
    bool isKinematic_ = false;
    Vec3 velocity_{0}; // kept while the body is not in the world, and for kinematic bodies
    Vec3 angularVelocity_{0};
    physics::internal::BodyState* state_ = nullptr;
};

} // namespace engine
