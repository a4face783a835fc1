#include "engine/core/Object.h"

#include <vector>

namespace engine {
namespace {

struct Slot {
    uint32_t generation = 1;
    bool used = false;
};

// Slot 0 is never used, so a zero index is the empty handle.
struct SlotTable {
    std::vector<Slot> slots{Slot{}};
    std::vector<uint32_t> freeList;
    int nextInstanceId = 0;
};

// Never destroyed: assets held in statics may go after every other static at exit.
SlotTable& Table() {
    static SlotTable* table = new SlotTable;
    return *table;
}

} // namespace

namespace handles {
bool Alive(uint32_t index, uint32_t generation) {
    const auto& s = Table().slots;
    return index != 0 && index < s.size() && s[index].used && s[index].generation == generation;
}
} // namespace handles

Object::Object() {
    SlotTable& t = Table();
    // Engine-made objects count down from -1, like runtime-made ids elsewhere; any unique int works.
    instanceId_ = --t.nextInstanceId;
    if (!t.freeList.empty()) {
        slot_ = t.freeList.back();
        t.freeList.pop_back();
    } else {
        slot_ = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[slot_].used = true;
    generation_ = t.slots[slot_].generation;
}

Object::~Object() {
    InvalidateHandles();
    SlotTable& t = Table();
    t.freeList.push_back(slot_);
}

bool Object::IsDestroyedHandle() const { return !handles::Alive(slot_, generation_); }

void Object::InvalidateHandles() {
    Slot& s = Table().slots[slot_];
    if (s.used && s.generation == generation_) {
        s.generation++;
        s.used = false;
    }
}

} // namespace engine
