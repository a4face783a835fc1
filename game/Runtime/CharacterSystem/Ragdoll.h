#pragma once
// The ragdoll switch shared by the crowd's members and the enemies: every collider and rigid body
// of `root` and its descendants goes between rest (colliders off, bodies kinematic and out of the
// world with their joints) and ragdoll (colliders, bodies and joints on, bodies simulated). `untouched` (the capsule
// controller, which is a collider too) is left as it is.
namespace engine {
class Collider;
class SceneObject;
} // namespace engine

namespace Ostrane::Runtime::CharacterSystem {

void SetRagdoll(engine::SceneObject& root, bool on, const engine::Collider* untouched = nullptr);

} // namespace Ostrane::Runtime::CharacterSystem
