#include "platform/core/Object.h"

#include <cstdio>
#include <cstdlib>

namespace hg {

namespace detail {

std::vector<ObjectSlot> objectSlots(1);  // slot 0 is never used, so an empty id never resolves

namespace {
std::vector<uint32_t>& FreeSlots() {
    static std::vector<uint32_t> free;
    return free;
}
}  // namespace

[[noreturn]] void AssertFailed(const char* expression, const char* file, int line) {
    std::fprintf(stderr, "assertion failed: %s (%s:%d)\n", expression, file, line);
    std::abort();
}

}  // namespace detail

Object::Object() {
    auto& slots = detail::objectSlots;
    auto& free = detail::FreeSlots();
    uint32_t slot;
    if (!free.empty()) {
        slot = free.back();
        free.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[slot].object = this;
    id = ObjectId{slot, slots[slot].generation};
}

Object::~Object() {
    auto& s = detail::objectSlots[id.slot];
    s.object = nullptr;
    // A new generation makes every Ref to this object read empty.
    if (++s.generation == 0) s.generation = 1;
    detail::FreeSlots().push_back(id.slot);
}

}  // namespace hg
