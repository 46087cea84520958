#pragma once
// EventList: a scene event list, entries of (target, component type, operation,
// optional argument) invoked in order as a unit. A target that is gone, or that
// lacks the component, skips its entry. Content is checked by the loader.
#include <span>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/Value.h"

namespace hg {

struct EventEntry {
    ObjectId target;        // a scene object or a component
    std::string component;  // type name on the target object; empty: the scene object itself
    std::string call;       // a registered operation of that type
    Value arg;              // none: the operation takes no argument (content has no none argument)

    std::span<const Value> Args() const;  // empty, or the one argument
};

class EventList {
public:
    std::vector<EventEntry> entries;

    void Invoke() const;
    bool Empty() const { return entries.empty(); }
    void Add(EventEntry entry) { entries.push_back(std::move(entry)); }
};

// Invokes one entry; an error for what a validator must report (unknown call,
// wrong argument), nothing for a target that is simply gone.
Result<void> InvokeEntry(const EventEntry& entry);

template <>
struct FieldCodec<EventList> {
    static constexpr ValueKind kind = ValueKind::List;
    static void Annotate(FieldDesc& f) { f.isEventList = true; }
    static Value Encode(const EventList& v);
    static Result<void> Decode(const Value& v, EventList& out);
};

}  // namespace hg
