#pragma once
// IDamageable: anything the combat code can target and hurt (the crowd, a member, an enemy, a
// barrel). Queries find it as a component on the scene object of the collider they return.
namespace engine {
class Collider;
class Transform;
} // namespace engine

namespace Ostrane::Runtime::CharacterSystem {

class IDamageable {
public:
    virtual ~IDamageable() = default;
    /// The point weapons and heads aim at (null when its object is gone).
    virtual engine::Transform* LookAtSelf() const = 0;
    /// The collider target searches recognise this damageable by.
    virtual engine::Collider* Collider() const = 0;
    virtual void TakeDamage(float damage) = 0;
};

} // namespace Ostrane::Runtime::CharacterSystem
