/*
 * Switches a behaviour on and off, and starts, stops and runs its routines and timed calls. A name
 * is looked up among the type's registered descriptions; what it starts goes on an engine-wide
 * list with this behaviour as owner, and stopping or cancelling walks that list for the owner.
 * RunTimedCalls later invokes the timed calls that are due, then sweeps out the ones marked as
 * ended.
 */
#include "platform/core/Behaviour.h"

#include "platform/core/internal/EngineImpl.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace hg {

using Internal = EngineAccess::Internal;

// The flag changes before the engine is told, so code run by the switch already reads the new
// value from Enabled().
void Behaviour::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    if (value) {
        Internal::MakeLive(*this);
    } else {
        Internal::MakeDark(*this);
    }
}

// Started with a null name, so StopRoutine passes it over, while StopAllRoutines still finds it by
// owner.
void Behaviour::StartRoutine(Routine routine) {
    if (!routine.Valid()) return;
    Internal::StartRoutineHandle(*this, routine.Release(), nullptr);
}

Result<void> Behaviour::StartRoutine(std::string_view name, std::span<const Value> args) {
    const RoutineDesc* desc = Type().FindRoutine(name);
    if (!desc) {
        return Error{Type().Name() + " on \"" + Owner().Name() + "\" has no routine \"" + std::string(name) + "\""};
    }
    auto routine = desc->create(*this, args);
    if (!routine) return CallError(Type(), *desc, routine.GetError());
    Internal::StartRoutineHandle(*this, routine.Value().Release(), &desc->name);
    return Success();
}

void Behaviour::StartRoutineFromContent(std::string name) { LogIfFailed(StartRoutine(name, {})); }

void Behaviour::LogIfFailed(const Result<void>& called) {
    if (!called) Log::Error(called.ErrorMessage());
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
    // Checked against an empty argument list now, so a misfit is logged by the caller's own call
    // and not when the time comes.
    if (auto fits = method->check({}); !fits) {
        Log::Error(CallError(Type(), *method, fits.GetError()).message);
        return;
    }
    // An inactive object schedules nothing and logs nothing; a disabled behaviour on an active
    // object still schedules.
    if (!Owner().ActiveInHierarchy()) return;
    auto& e = Internal::Get();
    // Negative times count as 0. The stored frame number makes RunTimedCalls pass the entry over
    // until a later frame, even with a delay of 0.
    e.timedCalls.push_back({this, method, e.gameTime + std::max(0.0f, seconds), std::max(0.0f, repeatSeconds),
                            e.frameCount, false});
}

void Behaviour::CancelCalls(std::string_view name) {
    for (auto& c : Internal::Get().timedCalls) {
        // Only marked: RunTimedCalls may be walking this list by index, and erasing here would
        // shift the entries under it.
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

Result<void> Behaviour::SendToObject(SceneObject& target, std::string_view name, std::span<const Value> args) {
    Result<void> outcome = Success();
    target.ForEachComponent([&](Component& c) {
        if (!dynamic_cast<Behaviour*>(&c) || !c.Type().FindMethod(name)) return;
        auto r = InvokeByName(c, name, args);
        // Keeps the first failure and goes on, so later receivers are still called.
        if (!r && outcome) outcome = r.GetError();
    });
    return outcome;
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
            // Steps from the due time, not from now, so lateness does not add up: due at 1.0 with
            // a repeat of 0.5 and run at 1.01, it is next due at 1.5. An entry runs at most once a
            // frame, so a repeat shorter than a frame falls behind.
            c.due += c.repeat;
            c.frame = e.frameCount;
        } else {
            // Ended before the invoke, so inside its own call it no longer counts as pending and
            // the operation may schedule itself afresh.
            c.ended = true;
        }
        // The call may add timed calls; `c` may move, so nothing of it is used below.
        auto r = method->invoke(*owner, {});
        if (!r) Log::Error(CallError(owner->Type(), *method, r.GetError()).message);
    }
    std::erase_if(e.timedCalls, [](const TimedCall& c) { return c.ended; });
}

void Behaviour::Describe(TypeInfo<Behaviour>& t) {
    t.base<Component>()
        .property("enabled", &Behaviour::Enabled, &Behaviour::SetEnabled)
        .method("StartRoutine", &Behaviour::StartRoutineFromContent);
}
HG_REGISTER_TYPE(Behaviour)

}  // namespace hg
