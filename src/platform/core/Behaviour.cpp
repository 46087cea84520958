#include "platform/core/Behaviour.h"

#include "platform/core/internal/EngineImpl.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace hg {

using Internal = EngineAccess::Internal;

void Behaviour::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    if (value) {
        Internal::MakeLive(*this);
    } else {
        Internal::MakeDark(*this);
    }
}

void Behaviour::StartRoutine(Routine routine) {
    if (!routine.Valid()) return;
    Internal::StartRoutineHandle(*this, routine.Release(), nullptr);
}

void Behaviour::StartRoutine(std::string_view name, Value a, Value b) {
    const RoutineDesc* desc = Type().FindRoutine(name);
    if (!desc) {
        Log::Error(Type().Name() + " on \"" + Owner().Name() + "\" has no routine \"" + std::string(name) + "\"");
        return;
    }
    Value args[2] = {std::move(a), std::move(b)};
    size_t count = args[1].IsNone() ? (args[0].IsNone() ? 0 : 1) : 2;
    auto routine = desc->create(*this, std::span<const Value>(args, count));
    if (!routine) {
        Log::Error(Type().Name() + "." + desc->name + ": " + routine.ErrorMessage());
        return;
    }
    Internal::StartRoutineHandle(*this, routine.Value().Release(), &desc->name);
}

void Behaviour::StopRoutine(std::string_view name) {
    for (auto& r : Internal::Get().routines) {
        if (r.owner == this && r.name && *r.name == name) Internal::EndRoutine(r);
    }
}

void Behaviour::StopAllRoutines() {
    for (auto& r : Internal::Get().routines) {
        if (r.owner == this) Internal::EndRoutine(r);
    }
}

void Behaviour::CallLater(std::string_view name, float seconds, float repeatSeconds) {
    const MethodDesc* method = Type().FindMethod(name);
    if (!method) {
        Log::Error(Type().Name() + " on \"" + Owner().Name() + "\" has no operation \"" + std::string(name) + "\"");
        return;
    }
    if (!Owner().ActiveInHierarchy()) return;
    auto& e = Internal::Get();
    e.timedCalls.push_back({this, method, e.gameTime + std::max(0.0f, seconds), std::max(0.0f, repeatSeconds),
                            e.frameCount, false});
}

void Behaviour::CancelCalls(std::string_view name) {
    for (auto& c : Internal::Get().timedCalls) {
        if (c.owner == this && c.method->name == name) c.ended = true;
    }
}

void Behaviour::CancelAllCalls() {
    for (auto& c : Internal::Get().timedCalls) {
        if (c.owner == this) c.ended = true;
    }
}

bool Behaviour::IsCallPending(std::string_view name) const {
    for (const auto& c : Internal::Get().timedCalls) {
        if (!c.ended && c.owner == this && c.method->name == name) return true;
    }
    return false;
}

void Behaviour::SendToObject(SceneObject& target, std::string_view name, Value a, Value b) {
    Value args[2] = {std::move(a), std::move(b)};
    size_t count = args[1].IsNone() ? (args[0].IsNone() ? 0 : 1) : 2;
    target.ForEachComponent([&](Component& c) {
        if (!dynamic_cast<Behaviour*>(&c)) return;
        const MethodDesc* method = c.Type().FindMethod(name);
        if (!method) return;
        auto r = method->invoke(c, std::span<const Value>(args, count));
        if (!r) Log::Error(c.Type().Name() + "." + method->name + ": " + r.ErrorMessage());
    });
}

void Internal::RunTimedCalls() {
    auto& e = Get();
    const size_t count = e.timedCalls.size();
    for (size_t i = 0; i < count; ++i) {
        TimedCall& c = e.timedCalls[i];
        if (c.ended || c.frame == e.frameCount || c.due > e.gameTime + 1e-9) continue;
        Behaviour* owner = c.owner;
        const MethodDesc* method = c.method;
        if (c.repeat > 0) {
            c.due += c.repeat;
            c.frame = e.frameCount;
        } else {
            c.ended = true;
        }
        // The call may add timed calls; `c` may move, so nothing of it is used below.
        auto r = method->invoke(*owner, {});
        if (!r) Log::Error(owner->Type().Name() + "." + method->name + ": " + r.ErrorMessage());
    }
    std::erase_if(e.timedCalls, [](const TimedCall& c) { return c.ended; });
}

void Behaviour::Describe(TypeInfo<Behaviour>& t) {
    t.base<Component>().property("enabled", &Behaviour::Enabled, &Behaviour::SetEnabled);
}
HG_REGISTER_TYPE(Behaviour)

}  // namespace hg
