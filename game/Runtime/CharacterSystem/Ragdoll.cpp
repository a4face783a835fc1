#include "Runtime/CharacterSystem/Ragdoll.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Physics.h"

#include <vector>

namespace Ostrane::Runtime::CharacterSystem {

void SetRagdoll(engine::SceneObject& root, bool on, const engine::Collider* untouched) {
    std::vector<engine::Collider*> colliders;
    root.GetComponentsInChildren(colliders, true);
    for (engine::Collider* c : colliders)
        if (c != untouched) c->SetEnabled(on);
    std::vector<engine::Rigidbody*> bodies;
    root.GetComponentsInChildren(bodies, true);
    for (engine::Rigidbody* b : bodies) {
        b->SetKinematic(!on);
        // While the ragdoll is off its bodies only follow the animated bones: keeping them (and
        // their joints) out of the physics world saves every bone a broadphase update per step.
        b->SetEnabled(on);
    }
    std::vector<engine::Joint*> joints; // joined only while their bodies are in the world
    root.GetComponentsInChildren(joints, true);
    for (engine::Joint* j : joints) j->SetEnabled(on);
}

} // namespace Ostrane::Runtime::CharacterSystem
