#pragma once
// ProjectileFlight: what the player's and the enemies' pooled bullets share. Each fixed step a
// bullet sweeps a capsule over the path it is about to cover, takes the collider whose origin lies
// nearest (ties keep the earlier buffer entry), and otherwise moves on until it has flown its range.
// Its particle systems are its whole look: launching plays them, parking clears the body at once
// and lets the trail fade. Nothing here allocates after Create.
#include "engine/core/Fields.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {
class Collider;
class Component;
class ParticleSystem;
class Transform;
} // namespace engine

namespace Ostrane::Runtime::WeaponSystem {

struct ProjectileFlight {
    float speed = 10;                           ///< flight speed (m/s)
    float radius = 0.25f;                       ///< radius of the capsule swept each step (m)
    float range = 7;                            ///< longest flight, straight from the launch point (m)
    engine::Ref<engine::ParticleSystem> fire;   ///< launch effect
    engine::Ref<engine::ParticleSystem> bullet; ///< the visible body
    engine::Ref<engine::ParticleSystem> trail;
    engine::LayerMask mask{0}; ///< layers whose colliders the bullet tests
    int targetBufferLength = 10;
    float damage = 10;

    std::vector<engine::Collider*> targetBuffer;
    int targetCount = 0;
    float sqrDistance = 0;
    float minSqrDistance = 0;
    engine::Collider* targetCollider = nullptr; ///< working value of one Sweep only
    float sqrRange = 0;
    engine::Vec3 shootPosition{0};

    /// The settings, in their authored order; `maskName` is the mask's field name.
    void Fields(engine::FieldVisitor& v, const char* maskName);
    /// Squares the range and allocates the hit buffer.
    void Create();
    /// Enables the bullet, detaches it to the world and plays fire, body and trail.
    void Launch(engine::Component& self, const engine::Vec3& position);
    /// Disables the bullet, parks it under `owner` where it is, clears the body, fades the trail.
    void Park(engine::Component& self, engine::Transform* owner);
    /// The collider this step's capsule meets nearest to `self`, or null.
    engine::Collider* Sweep(const engine::Transform& self);
    /// Moves by this step's travel; true once the range is used up.
    bool Advance(engine::Transform& self) const;
};

} // namespace Ostrane::Runtime::WeaponSystem
