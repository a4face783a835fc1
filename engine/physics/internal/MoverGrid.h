#pragma once
// The character controllers of the query index: a hashed grid over the ground plane (X, Z) with
// links kept in each controller, so a move of a few centimetres costs nothing unless it crosses a
// cell edge, and a query near a crowd looks at the few cells it covers. Static geometry and
// bodies stay in the tree; queries walk both. Allocation-free: every link lives in its proxy.
#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <cstdint>

namespace engine::physics::internal {

struct ColliderProxy;

/// floor() as an int, without a libm call on the hot path; far-off values stop at +-1e9.
inline int FloorToInt(float v) {
    if (!(v == v)) return 0; // NaN: any cell will do
    v = v < -1e9f ? -1e9f : v > 1e9f ? 1e9f : v;
    int i = static_cast<int>(v);
    return v < static_cast<float>(i) ? i - 1 : i;
}

class MoverGrid {
public:
    static constexpr float kCell = 2.0f; ///< m: a controller spans at most two cells a side
    static constexpr int kMaxLinks = 4;

    struct Link {
        ColliderProxy* proxy = nullptr;
        int x = 0, z = 0;
        Link* next = nullptr;
        Link** prev = nullptr; // the pointer that points at this link
    };
    /// A proxy's place in the grid.
    struct Membership {
        Link links[kMaxLinks];
        int count = 0;
        int x0 = 0, z0 = 0, x1 = -1, z1 = -1;
        uint32_t seen = 0; // query stamp, so a proxy in several cells is visited once
    };

    /// Whether bounds this size can live in the grid (else the tree keeps them).
    static bool Fits(const btDbvtVolume& bounds);
    /// Links `p` (or relinks it when its cells changed) for its current bounds.
    void Place(ColliderProxy& p, Membership& m, const btDbvtVolume& bounds);
    void Remove(Membership& m);
    void Clear();

    /// Calls `f(proxy)` once for each member whose cells meet the box (bounds are left to `f`).
    template <class F> void ForEach(const btDbvtVolume& box, F&& f) {
        if (members_ == 0) return;
        if (++stamp_ == 0) Restamp();
        int x0 = Cell(box.Mins().x()), x1 = Cell(box.Maxs().x()), z0 = Cell(box.Mins().z()), z1 = Cell(box.Maxs().z());
        if (static_cast<int64_t>(x1 - x0 + 1) * (z1 - z0 + 1) > kMaxCellsPerQuery) {
            for (Link* head : heads_) Visit(head, nullptr, f);
            return;
        }
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                const int cell[2] = {x, z};
                Visit(heads_[Bucket(x, z)], cell, f);
            }
    }

private:
    static constexpr int kBuckets = 4096;
    static constexpr int kMaxCellsPerQuery = 256; // larger queries visit every member
    static int Cell(float v);
    static int Bucket(int x, int z) {
        return static_cast<int>((static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(z) * 19349663u) &
                                (kBuckets - 1));
    }
    static Membership& MembershipOf(ColliderProxy& p);
    void Restamp(); // the stamp wrapped: no member may look visited
    template <class F> void Visit(Link* l, const int* cell, F& f) {
        for (; l; l = l->next) {
            if (cell && (l->x != cell[0] || l->z != cell[1])) continue; // another cell in the bucket
            Membership& m = MembershipOf(*l->proxy);
            if (m.seen == stamp_) continue;
            m.seen = stamp_;
            f(l->proxy);
        }
    }

    Link* heads_[kBuckets] = {};
    uint32_t stamp_ = 0;
    int members_ = 0;
};

} // namespace engine::physics::internal
