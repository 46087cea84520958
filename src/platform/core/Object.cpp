/*
 * Gives each object a slot in a process-wide table and reports failed assertions. Construction
 * takes a freed slot, or appends one, and copies the slot's generation into the id. Destruction
 * clears the slot, raises its generation and frees it for reuse, all without locking.
 */
#include "platform/core/Object.h"

#include <cstdio>
#include <cstdlib>

namespace hg {

namespace detail {

std::vector<ObjectTable::Slot> ObjectTable::slots(1);
std::vector<uint32_t> ObjectTable::freeSlots;
size_t ObjectTable::liveCount = 0;

namespace {
AssertObserver assertObserver = nullptr;
}

void SetAssertObserver(AssertObserver observer) { assertObserver = observer; }

[[noreturn]] void AssertFailed(const char* expression, const char* file, int line) {
    std::fprintf(stderr, "assertion failed: %s (%s:%d)\n", expression, file, line);
    if (assertObserver) assertObserver(expression, file, line);
    std::abort();
}

}  // namespace detail

Object::Object() {
    using detail::ObjectTable;
    auto& slots = ObjectTable::slots;
    auto& free = ObjectTable::freeSlots;
    uint32_t slot;
    if (!free.empty()) {
        // The destructor has already raised this slot's generation, so the new id differs from the
        // old one: after {1, 1} dies, the slot's next object is {1, 2}.
        slot = free.back();
        free.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[slot].object = this;
    ++ObjectTable::liveCount;
    id = ObjectId{slot, slots[slot].generation};
}

Object::~Object() {
    using detail::ObjectTable;
    auto& s = ObjectTable::slots[id.slot];
    s.object = nullptr;
    // A new generation makes every Ref to this object read empty.
    if (++s.generation == 0) s.generation = 1;
    ObjectTable::freeSlots.push_back(id.slot);
    --ObjectTable::liveCount;
}

size_t Object::LiveCount() { return detail::ObjectTable::liveCount; }

}  // namespace hg
