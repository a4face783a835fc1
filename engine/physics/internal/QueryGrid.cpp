#include "engine/physics/internal/QueryGrid.h"

#include "engine/physics/internal/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace engine::physics::internal {
namespace {
constexpr float kCell = 2.0f;      // m: a few characters to a cell
constexpr int kMaxCells = 1 << 16; // the cell grows past kCell to stay under this
constexpr int kOversizeCells = 64; // a collider over this many cells is tested by every query
} // namespace

int QueryGrid::CellX(float x) const { return std::clamp(FloorToInt((x - originX_) * inverseCell_), 0, cellsX_ - 1); }
int QueryGrid::CellZ(float z) const { return std::clamp(FloorToInt((z - originZ_) * inverseCell_), 0, cellsZ_ - 1); }

void QueryGrid::Build(const std::vector<ColliderProxy*>& proxies) {
    items_.clear();
    oversize_.clear();
    entries_.clear();
    cellsX_ = cellsZ_ = 0;
    btVector3 lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
    for (ColliderProxy* p : proxies) {
        const btDbvtVolume& b = p->bounds;
        items_.push_back({p, b, stamp_});
        lo.setMin(b.Mins());
        hi.setMax(b.Maxs());
    }
    if (items_.empty()) return;
    float cell = kCell;
    float width = hi.x() - lo.x(), depth = hi.z() - lo.z();
    while ((width / cell + 1) * (depth / cell + 1) > kMaxCells) cell *= 2;
    // Oversized colliders would stretch the grid: bin the rest, visit those always.
    auto cellsOf = [&](const btDbvtVolume& b) {
        return ((b.Maxs().x() - b.Mins().x()) / cell + 1) * ((b.Maxs().z() - b.Mins().z()) / cell + 1);
    };
    lo = btVector3(1e30f, 1e30f, 1e30f), hi = btVector3(-1e30f, -1e30f, -1e30f);
    for (uint32_t i = 0; i < items_.size(); ++i) {
        if (cellsOf(items_[i].bounds) > kOversizeCells) continue;
        lo.setMin(items_[i].bounds.Mins());
        hi.setMax(items_[i].bounds.Maxs());
    }
    originX_ = lo.x();
    originZ_ = lo.z();
    inverseCell_ = 1.0f / cell;
    cellsX_ = std::max(1, static_cast<int>((hi.x() - lo.x()) * inverseCell_) + 1);
    cellsZ_ = std::max(1, static_cast<int>((hi.z() - lo.z()) * inverseCell_) + 1);
    if (lo.x() > hi.x()) cellsX_ = cellsZ_ = 1; // every collider oversized
    size_t cells = static_cast<size_t>(cellsX_ * cellsZ_);
    if (starts_.capacity() < cells + 1) { // room to spare: a crowd's grid grows a little each step
        starts_.reserve(2 * cells + 1);
        fill_.reserve(2 * cells);
    }
    starts_.assign(cells + 1, 0);
    // Counting sort: count per cell, prefix sums, then place.
    for (uint32_t i = 0; i < items_.size(); ++i) {
        Item& item = items_[i];
        const btDbvtVolume& b = item.bounds;
        if (cellsOf(b) > kOversizeCells) {
            oversize_.push_back(i);
            continue;
        }
        item.x0 = CellX(b.Mins().x()), item.x1 = CellX(b.Maxs().x());
        item.z0 = CellZ(b.Mins().z()), item.z1 = CellZ(b.Maxs().z());
        for (int z = item.z0; z <= item.z1; ++z)
            for (int x = item.x0; x <= item.x1; ++x) ++starts_[static_cast<size_t>(z * cellsX_ + x) + 1];
    }
    for (size_t c = 1; c < starts_.size(); ++c) starts_[c] += starts_[c - 1];
    // Small colliders span at most four cells: room for that from the first build on.
    size_t room = std::max<size_t>(starts_.back(), 4 * items_.size());
    if (entries_.capacity() < room) entries_.reserve(2 * room);
    entries_.resize(starts_.back());
    fill_.assign(starts_.begin(), starts_.end() - 1);
    for (uint32_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        for (int z = item.z0; z <= item.z1; ++z)
            for (int x = item.x0; x <= item.x1; ++x) entries_[fill_[static_cast<size_t>(z * cellsX_ + x)]++] = i;
    }
}

} // namespace engine::physics::internal
