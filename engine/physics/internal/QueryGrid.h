#pragma once
// A snapshot of the colliders on some layers, binned into a grid over the ground plane (X, Z),
// for runs of small queries between which nothing moves (bullets sweeping the enemy layer, one
// after another). The physics world builds one after a few queries with the same layers found the
// world unchanged, and drops it at the next change of any collider's pose, shape, membership or
// any object's layer, so a query never sees a stale collider. Candidates are a superset of the
// tree's; the same exact tests decide, so the hits are the tree's hits.
#include "engine/physics/internal/MoverGrid.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <cstdint>
#include <vector>

namespace engine::physics::internal {

struct ColliderProxy;

class QueryGrid {
public:
    /// Bins the given proxies (those in the query index).
    void Build(const std::vector<ColliderProxy*>& proxies);

    /// Calls `f(proxy)` once for each binned proxy whose bounds meet [mn, mx].
    template <class F> void ForEach(const btVector3& mn, const btVector3& mx, F&& f) {
        ++stamp_;
        btDbvtVolume query = btDbvtVolume::FromMM(mn, mx);
        for (uint32_t i : oversize_) Visit(i, query, f);
        if (items_.empty() || cellsX_ == 0) return;
        int x0 = CellX(mn.x()), x1 = CellX(mx.x()), z0 = CellZ(mn.z()), z1 = CellZ(mx.z());
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                int cell = z * cellsX_ + x;
                for (uint32_t k = starts_[cell]; k < starts_[cell + 1]; ++k) Visit(entries_[k], query, f);
            }
    }

private:
    struct Item {
        ColliderProxy* proxy;
        btDbvtVolume bounds;
        uint32_t seen;
        int x0 = 0, x1 = -1, z0 = 0, z1 = -1; // its cells (none while oversized)
    };
    template <class F> void Visit(uint32_t i, const btDbvtVolume& query, F& f) {
        Item& item = items_[i];
        if (item.seen == stamp_) return;
        item.seen = stamp_;
        if (Intersect(item.bounds, query)) f(item.proxy);
    }
    int CellX(float x) const;
    int CellZ(float z) const;

    std::vector<Item> items_;
    std::vector<uint32_t> oversize_; // spans too many cells: visited by every query
    std::vector<uint32_t> starts_;   // per cell, into entries_ (one past the end at the back)
    std::vector<uint32_t> entries_;  // item indices, cell by cell
    std::vector<uint32_t> fill_;     // build scratch
    float originX_ = 0, originZ_ = 0, inverseCell_ = 1;
    int cellsX_ = 0, cellsZ_ = 0;
    uint32_t stamp_ = 0;
};

} // namespace engine::physics::internal
