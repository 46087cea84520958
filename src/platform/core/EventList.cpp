#include "platform/core/EventList.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace hg {

Result<void> InvokeEntry(const EventEntry& entry) {
    Object* target = FindObject(entry.target);
    if (!target) return Success();
    SceneObject* object = dynamic_cast<SceneObject*>(target);
    if (!object) object = &static_cast<Component*>(target)->Owner();
    Object* receiver = object;
    const TypeDesc* type = &TypeDescOf<SceneObject>();
    if (!entry.component.empty() && entry.component != "SceneObject") {
        type = Registry::Find(entry.component);
        if (!type) return Error{"unknown component type \"" + entry.component + "\""};
        auto* c = dynamic_cast<Component*>(target);
        receiver = (c && c->Type().IsA(*type)) ? c : object->GetByType(*type);
        if (!receiver) return Success();
    }
    const MethodDesc* method = type->FindMethod(entry.call);
    if (!method) return Error{type->Name() + " has no operation \"" + entry.call + "\""};
    if (entry.arg.IsNone()) {
        auto r = method->invoke(*receiver, {});
        if (!r) return r.GetError();
    } else {
        auto r = method->invoke(*receiver, std::span<const Value>(&entry.arg, 1));
        if (!r) return r.GetError();
    }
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
    EventList next;
    for (size_t i = 0; i < list.Value()->size(); ++i) {
        const Value& item = (*list.Value())[i];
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
