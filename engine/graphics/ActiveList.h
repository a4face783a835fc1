#pragma once
// ActiveList<T>: the live members of a kind (renderers, cameras, particle systems) in the order they
// became active. Removal leaves a hole that the next Compact() closes, so adding and removing are
// O(1) and the order stays stable. Members keep their slot index; -1 when not listed.
#include <cstddef>
#include <vector>

namespace engine {

template <class T> class ActiveList {
public:
    void Add(T* item, int& slot) {
        if (slot >= 0) return;
        slot = static_cast<int>(items_.size());
        items_.push_back(item);
    }
    void Remove(int& slot) {
        if (slot < 0) return;
        items_[slot] = nullptr;
        slot = -1;
        ++holes_;
    }
    /// Closes the holes; `slotOf(item)` gives the member's slot to update.
    template <class SlotOf> void Compact(SlotOf slotOf) {
        if (holes_ == 0) return;
        size_t w = 0;
        for (size_t r = 0; r < items_.size(); ++r)
            if (items_[r]) {
                items_[w] = items_[r];
                slotOf(items_[w]) = static_cast<int>(w);
                ++w;
            }
        items_.resize(w);
        holes_ = 0;
    }
    /// May contain nulls until compacted.
    const std::vector<T*>& Items() const { return items_; }
    size_t Count() const { return items_.size() - holes_; }

private:
    std::vector<T*> items_;
    size_t holes_ = 0;
};

} // namespace engine
