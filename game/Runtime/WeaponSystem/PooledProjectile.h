#pragma once
// PooledProjectile: a bullet that belongs to one weapon for life, and BulletQueue, that weapon's
// first-in first-out queue of its idle bullets. A bullet is idle (component disabled, parked
// under its weapon, queued) or flying (enabled, detached to the world); it is queued exactly while
// isInPool() is true. Bullets are never destroyed: a flight ends back in the queue.
//
//   class Bullet : public PooledProjectile<Bullet, DualWeapon> { ... };  // its OnFixedStep flies
#include "Runtime/CharacterSystem/IDamageable.h"
#include "Runtime/WeaponSystem/ProjectileFlight.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <deque>
#include <vector>

namespace Ostrane::Runtime::WeaponSystem {

template <class Self, class Weapon> class PooledProjectile : public engine::Component {
public:
    using IDamageable = CharacterSystem::IDamageable;

    bool isInPool() const { return isInPool_; }
    /// The damageable of the last contact (null when none or gone).
    IDamageable* Target() const { return target_.Get(); }
    Weapon* OwnerWeapon() const { return owner_.Get(); }
    const ProjectileFlight& Flight() const { return flight; }

    /// Makes the bullet idle and owned by `weapon`.
    void InitPool(Weapon& weapon) {
        SetEnabled(false);
        owner_ = &weapon;
        isInPool_ = true;
    }
    /// Launches it from where its weapon placed it; `position` is the muzzle's.
    void PullHandler(const engine::Vec3& position) {
        isInPool_ = false;
        flight.Launch(*this, position);
    }
    /// Back to idle under the owning weapon, where it is.
    void PushHandler() {
        flight.Park(*this, owner_ ? &owner_->GetTransform() : nullptr);
        isInPool_ = true;
    }

    void OnCreate() override { flight.Create(); }

    ProjectileFlight flight;

protected:
    /// Ends the flight through the owning weapon (or alone, when the weapon is gone).
    void Return() {
        if (Weapon* weapon = owner_.Get())
            weapon->PoolReturn(static_cast<Self&>(*this));
        else
            PushHandler();
    }

    engine::Ref<IDamageable> target_;

private:
    engine::Ref<Weapon> owner_;
    bool isInPool_ = false;
};

template <class Bullet> class BulletQueue {
public:
    size_t Count() const { return idle_.size(); }
    /// Queues the authored bullets in index order and makes each idle and owned by `weapon`.
    template <class Weapon> void Fill(const std::vector<engine::Ref<Bullet>>& pool, Weapon& weapon) {
        for (const auto& b : pool)
            if (Bullet* bullet = b.Get()) Add(*bullet, weapon);
    }
    template <class Weapon> void Add(Bullet& bullet, Weapon& weapon) {
        idle_.push_back(&bullet);
        bullet.InitPool(weapon);
    }
    /// The head of the queue, or null when every bullet flies (destroyed ones drop out).
    Bullet* Take() {
        while (!idle_.empty() && !idle_.front()) idle_.pop_front();
        if (idle_.empty()) return nullptr;
        Bullet* b = idle_.front().Get();
        idle_.pop_front();
        return b;
    }
    void Put(Bullet& bullet) {
        bullet.PushHandler();
        idle_.push_back(&bullet);
    }
    /// Places `bullet` on the muzzle, turned like it, and launches it.
    static void Launch(Bullet& bullet, const engine::Transform& muzzle) {
        bullet.GetTransform().SetPositionAndRotation(muzzle.Position(), muzzle.Rotation());
        bullet.PullHandler(muzzle.Position());
    }

private:
    std::deque<engine::Ref<Bullet>> idle_;
};

} // namespace Ostrane::Runtime::WeaponSystem
