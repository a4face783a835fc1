#pragma once
// ActiveList<T>: the live members of a kind (renderers, cameras, lights, particle systems) in the
// order they became active. Removal leaves a hole, so removing is O(1) and safe while the list is
// walked; Compact() closes the holes, and adding compacts by itself once holes make up half the
// list, so a list stays bounded by its live members whether or not anything draws or walks it.
// Members keep their slot index (-1 when not listed), which the list updates as it moves them.
#include <cstddef>
#include <vector>

namespace engine {

template <class T> class ActiveList {
public:
    /// Not while the list is being walked: it may move members.
    void Add(T* item, int& slot) {
        if (slot >= 0) return;
        if (holes_ >= kMinHolesToCompact && holes_ * 2 >= items_.size()) Compact();
        slot = static_cast<int>(items_.size());
        items_.push_back(item);
        slots_.push_back(&slot);
    }
    void Remove(int& slot) {
        if (slot < 0) return;
        items_[slot] = nullptr;
        slots_[slot] = nullptr;
        slot = -1;
        ++holes_;
    }
    /// Closes the holes, keeping the order.
    void Compact() {
        if (holes_ == 0) return;
        size_t w = 0;
        for (size_t r = 0; r < items_.size(); ++r)
            if (items_[r]) {
                items_[w] = items_[r];
                slots_[w] = slots_[r];
                *slots_[w] = static_cast<int>(w);
                ++w;
            }
        items_.resize(w);
        slots_.resize(w);
        holes_ = 0;
    }
    /// May contain nulls until compacted.
    const std::vector<T*>& Items() const { return items_; }
    size_t Count() const { return items_.size() - holes_; }

private:
    static constexpr size_t kMinHolesToCompact = 32; ///< fewer holes are not worth a pass
    std::vector<T*> items_;
    std::vector<int*> slots_; ///< each member's slot field, to update when it moves
    size_t holes_ = 0;
};

} // namespace engine
