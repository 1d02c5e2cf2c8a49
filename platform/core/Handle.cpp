#include "Handle.h"

#include <deque>
#include <vector>

namespace sp {
namespace {

// Slots live for the whole process: a handle can always read its slot's generation.
struct SlotTable {
    std::deque<ObjectSlot> slots;
    std::vector<ObjectSlot*> free;
};

SlotTable& table() {
    static SlotTable* t = new SlotTable();  // never destroyed: handles may outlive statics
    return *t;
}

}  // namespace

ObjectSlot* acquireObjectSlot(Object* object) {
    SlotTable& t = table();
    ObjectSlot* slot;
    if (!t.free.empty()) {
        slot = t.free.back();
        t.free.pop_back();
    } else {
        slot = &t.slots.emplace_back();
    }
    slot->object = object;
    return slot;
}

void releaseObjectSlot(ObjectSlot* slot) {
    slot->object = nullptr;
    ++slot->generation;
    table().free.push_back(slot);
}

}  // namespace sp
