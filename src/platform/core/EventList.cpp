/*
 * Runs the entries of an event list and converts the list to and from its generic Value form.
 * EventList::Invoke hands its entries in order to InvokeEntry, which finds the target by id, picks
 * the type the entry names and calls the operation by name; an entry that fails is logged and the
 * rest still run. Encode and Decode share the same four record fields, so a change to one needs
 * the matching change in the other.
 */
#include "platform/core/EventList.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace hg {

std::span<const Value> EventEntry::Args() const {
    // The span points into this entry, so the entry must outlive it.
    return arg.IsNone() ? std::span<const Value>() : std::span<const Value>(&arg, 1);
}

Result<void> InvokeEntry(const EventEntry& entry) {
    Object* target = FindObject(entry.target);
    if (!target) return Success();
    const bool onObject = entry.component.empty() || entry.component == TypeDescOf<SceneObject>().Name();
    const TypeDesc* type = onObject ? &TypeDescOf<SceneObject>() : Registry::Find(entry.component);
    // A type name the registry does not know is an error, unlike a missing target or component,
    // which counts as success.
    if (!type) return Error{"unknown component type \"" + entry.component + "\""};
    Object* receiver = detail::CoerceReference(target, *type);
    if (!receiver) return Success();
    auto r = InvokeByName(*receiver, entry.call, entry.Args());
    if (!r) return r.GetError();
    return Success();
}

void EventList::Invoke() const {
    // Entries may change the list they belong to; walk a copy.
    const std::vector<EventEntry> snapshot = entries;
    for (const EventEntry& e : snapshot) {
        auto r = InvokeEntry(e);
        if (!r) Log::Error("event " + e.component + "." + e.call + ": " + r.ErrorMessage());
    }
}

Value FieldCodec<EventList>::Encode(const EventList& v) {
    ValueList items;
    for (const EventEntry& e : v.entries) {
        ValueRecord r;
        r.emplace_back("target", Value(e.target));
        r.emplace_back("component", Value(e.component));
        r.emplace_back("call", Value(e.call));
        if (!e.arg.IsNone()) r.emplace_back("arg", e.arg);
        items.emplace_back(std::move(r));
    }
    return Value(std::move(items));
}

Result<void> FieldCodec<EventList>::Decode(const Value& v, EventList& out) {
    auto list = v.ToList();
    if (!list) return list.GetError();
    // Built aside and moved into out at the end, so a bad entry leaves out as it was.
    EventList next;
    for (size_t i = 0; i < list.Value()->size(); ++i) {
        const Value& item = (*list.Value())[i];
        // The index counts from zero: a third entry without a call reports [2]: needs a "call".
        auto where = [&](const std::string& what) { return Error{"[" + std::to_string(i) + "]: " + what}; };
        if (!item.ToRecord()) return where("expects an entry {target, component, call, arg}");
        EventEntry e;
        if (const Value* t = item.Field("target")) {
            auto id = t->ToRef();
            if (!id) return where("\"target\" " + id.ErrorMessage());
            e.target = id.Value();
        }
        if (const Value* c = item.Field("component")) {
            auto s = c->ToString();
            if (!s) return where("\"component\" " + s.ErrorMessage());
            e.component = s.Value();
        }
        const Value* call = item.Field("call");
        // The one required field; the others keep their defaults when absent.
        if (!call) return where("needs a \"call\"");
        auto s = call->ToString();
        if (!s) return where("\"call\" " + s.ErrorMessage());
        e.call = s.Value();
        if (const Value* a = item.Field("arg")) e.arg = *a;
        next.entries.push_back(std::move(e));
    }
    out = std::move(next);
    return Success();
}

}  // namespace hg
