// Stale-proof handles to scene objects. Every object owns one slot in a process-wide table; a
// handle is (slot, generation). Destroying the object bumps the slot's generation, so an old
// handle reads as "destroyed" instead of pointing at freed memory.
//
//   ObjectHandle h = obj->handle();
//   if (Object* o = h.get()) { ... }       // null once the object is destroyed
//
// Slots are never freed, only reused, so handles kept in statics stay safe across engines.
#pragma once

#include <cstdint>

namespace sp {

class Object;

struct ObjectSlot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

class ObjectHandle {
public:
    ObjectHandle() = default;
    ObjectHandle(ObjectSlot* slot, uint32_t generation) : slot_(slot), generation_(generation) {}

    // The live object, or null when never assigned or destroyed.
    Object* get() const { return slot_ && slot_->generation == generation_ ? slot_->object : nullptr; }
    bool assigned() const { return slot_ != nullptr; }
    bool operator==(const ObjectHandle& o) const { return slot_ == o.slot_ && generation_ == o.generation_; }

private:
    ObjectSlot* slot_ = nullptr;
    uint32_t generation_ = 0;
};

// Hands out slots; used by Object's constructor and destructor only.
ObjectSlot* acquireObjectSlot(Object* object);
void releaseObjectSlot(ObjectSlot* slot);

}  // namespace sp
