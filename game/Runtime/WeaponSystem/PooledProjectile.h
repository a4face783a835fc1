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

#include <algorithm>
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

/// A ring of handles: taking and putting back never allocate; it grows (doubling) only when a
/// bullet joins the circulation beyond its capacity.
template <class Bullet> class BulletQueue {
public:
    size_t Count() const { return count_; }
    /// Queues the authored bullets in index order and makes each idle and owned by `weapon`.
    template <class Weapon> void Fill(const std::vector<engine::Ref<Bullet>>& pool, Weapon& weapon) {
        if (count_ == 0) ring_.resize(std::max(ring_.size(), pool.size()));
        for (const auto& b : pool)
            if (Bullet* bullet = b.Get()) Add(*bullet, weapon);
    }
    template <class Weapon> void Add(Bullet& bullet, Weapon& weapon) {
        Push(bullet);
        bullet.InitPool(weapon);
    }
    /// The head of the queue, or null when every bullet flies (destroyed ones drop out).
    Bullet* Take() {
        while (count_ > 0) {
            Bullet* b = ring_[head_].Get();
            head_ = (head_ + 1) % ring_.size();
            --count_;
            if (b) return b;
        }
        return nullptr;
    }
    void Put(Bullet& bullet) {
        bullet.PushHandler();
        Push(bullet);
    }
    /// Places `bullet` on the muzzle, turned like it, and launches it.
    static void Launch(Bullet& bullet, const engine::Transform& muzzle) {
        bullet.GetTransform().SetPositionAndRotation(muzzle.Position(), muzzle.Rotation());
        bullet.PullHandler(muzzle.Position());
    }

private:
    void Push(Bullet& bullet) {
        if (count_ == ring_.size()) { // full: unroll into a larger ring, oldest first
            std::vector<engine::Ref<Bullet>> grown(std::max<size_t>(4, ring_.size() * 2));
            for (size_t i = 0; i < count_; ++i) grown[i] = ring_[(head_ + i) % ring_.size()];
            ring_ = std::move(grown);
            head_ = 0;
        }
        ring_[(head_ + count_) % ring_.size()] = &bullet;
        ++count_;
    }
    std::vector<engine::Ref<Bullet>> ring_;
    size_t head_ = 0;
    size_t count_ = 0;
};

} // namespace Ostrane::Runtime::WeaponSystem
