#pragma once
// The crowd fixture with the shipped combat templates: enemies, barrels and plain shootable
// spheres on the enemy layer, placed on the flat ground.
#include "CrowdFixture.h"

#include "Runtime/CharacterSystem/BarrelController.h"
#include "Runtime/CharacterSystem/Enemy.h"

namespace test {

/// A shootable sphere that counts the damage it takes.
struct Dummy : engine::Component, Ostrane::Runtime::CharacterSystem::IDamageable {
    engine::Transform* LookAtSelf() const override { return &GetTransform(); }
    engine::Collider* Collider() const override { return Owner().GetComponent<engine::SphereCollider>(); }
    void TakeDamage(float d) override { taken += d; }
    float taken = 0;
};

struct CombatFixture : CrowdFixture {
    using Enemy = Ostrane::Runtime::CharacterSystem::Enemy;
    using BarrelController = Ostrane::Runtime::CharacterSystem::BarrelController;

    /// A copy of `templateFile` at `position`, turned `yaw` degrees, created.
    engine::SceneObject& Place(const char* templateFile, engine::Vec3 position, float yaw = 0) {
        engine::SceneObject& o = engine::CopyDormant(*engine::Templates::Load(templateFile));
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetEulerAngles({0, yaw, 0});
        engine::World::Get().Activate(o);
        return o;
    }
    Enemy& Melee(engine::Vec3 at, float yaw = 180) {
        return *Place("templates/EnemyMelee.json", at, yaw).GetComponent<Enemy>();
    }
    Enemy& Ranged(engine::Vec3 at, float yaw = 180) {
        return *Place("templates/EnemyRanged.json", at, yaw).GetComponent<Enemy>();
    }
    BarrelController& Barrel(engine::Vec3 at) {
        return *Place("templates/ExplosiveBarrel.json", at).GetComponent<BarrelController>();
    }
    /// A sphere on the enemy layer; with `damageable` false it carries nothing to hurt.
    Dummy* Sphere(engine::Vec3 at, float radius, bool damageable = true) {
        auto& o = engine::SceneObject::Create("Sphere");
        o.SetLayer(engine::Layers::NameToLayer("Enemy"));
        o.GetTransform().SetPosition(at);
        o.AddComponent<engine::SphereCollider>().SetRadius(radius);
        return damageable ? &o.AddComponent<Dummy>() : nullptr;
    }
};

} // namespace test
