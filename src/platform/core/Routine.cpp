#include "platform/core/Routine.h"

#include "platform/core/internal/EngineImpl.h"

namespace hg {

using Internal = EngineAccess::Internal;

namespace {
void BeginWait(Routine::Handle h, WaitKind kind, double until) {
    auto& e = Internal::Get();
    WaitState& w = h.promise().wait;
    w.kind = kind;
    w.frame = e.frameCount;
    w.physicsStep = e.physicsSteps;
    w.until = until;
}

bool WaitEnded(const WaitState& w, const Engine::Impl& e) {
    // Every wait lasts into a later frame.
    if (w.frame == e.frameCount) return false;
    switch (w.kind) {
        case WaitKind::None:
        case WaitKind::NextFrame: return true;
        case WaitKind::GameSeconds: return e.gameTime + 1e-9 >= w.until;
        case WaitKind::RealSeconds: return e.realTime + 1e-9 >= w.until;
        case WaitKind::PhysicsStep: return e.physicsSteps > w.physicsStep;
        case WaitKind::Until: return w.condition && w.condition();
        case WaitKind::Child: return w.childDone;
    }
    return true;
}

// Frees a finished or ended routine's frame, unless it is on the call stack (then
// the resume that returns to it frees it).
void FreeIfIdle(RoutineEntry& r) {
    if (!r.handle || r.handle.promise().running) return;
    Routine::promise_type* gone = &r.handle.promise();
    r.handle.destroy();
    r.handle = {};
    // Routines it was waiting on end with it.
    for (auto& other : Internal::Get().routines) {
        if (other.handle && other.handle.promise().waitingParent == gone) {
            other.handle.promise().waitingParent = nullptr;
            other.ended = true;
            FreeIfIdle(other);
        }
    }
}

void ResumeAt(size_t index) {
    auto& e = Internal::Get();
    Routine::Handle h = e.routines[index].handle;
    h.promise().running = true;
    h.resume();
    h.promise().running = false;
    // The vector may have grown meanwhile; the index still names this routine.
    RoutineEntry& r = e.routines[index];
    if (h.promise().finished) r.ended = true;
    if (r.ended) FreeIfIdle(r);
}
}  // namespace

void Internal::EndRoutine(RoutineEntry& r) {
    if (r.ended) return;
    r.ended = true;
    FreeIfIdle(r);
}

void Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    p.finished = true;
    if (p.waitingParent) p.waitingParent->wait.childDone = true;
}

bool Routine::promise_type::ChildAwaiter::await_suspend(Handle parent) {
    Behaviour* owner = parent.promise().owner;
    HG_ASSERT(owner != nullptr);
    Handle h = child.Release();
    BeginWait(parent, WaitKind::Child, 0);
    parent.promise().wait.childDone = false;
    h.promise().waitingParent = &parent.promise();
    Routine::promise_type& started = Internal::StartRoutineHandle(*owner, h, nullptr);
    // A child that finished at once lets the parent go on without suspending.
    return !started.finished;
}

Routine::promise_type& Internal::StartRoutineHandle(Behaviour& owner, Routine::Handle h, const std::string* name) {
    auto& e = Get();
    Routine::promise_type& p = h.promise();
    p.owner = &owner;
    e.routines.push_back({h, &owner, name, false});
    ResumeAt(e.routines.size() - 1);
    return p;
}

void Internal::ResumeRoutines() {
    auto& e = Get();
    // Routines started during this pass have already run up to their first wait.
    const size_t count = e.routines.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry& r = e.routines[i];
        if (r.ended || !r.handle) continue;
        if (!WaitEnded(r.handle.promise().wait, e)) continue;
        ResumeAt(i);
    }
    std::erase_if(e.routines, [](const RoutineEntry& r) { return r.ended && !r.handle; });
}

void Wait::Seconds::await_suspend(Routine::Handle h) const {
    BeginWait(h, WaitKind::GameSeconds, Internal::Get().gameTime + std::max(0.0f, seconds));
}

void Wait::RealSeconds::await_suspend(Routine::Handle h) const {
    BeginWait(h, WaitKind::RealSeconds, Internal::Get().realTime + std::max(0.0f, seconds));
}

void Wait::NextFrame::await_suspend(Routine::Handle h) const { BeginWait(h, WaitKind::NextFrame, 0); }

void Wait::PhysicsStep::await_suspend(Routine::Handle h) const { BeginWait(h, WaitKind::PhysicsStep, 0); }

void Wait::Until::await_suspend(Routine::Handle h) {
    BeginWait(h, WaitKind::Until, 0);
    h.promise().wait.condition = std::move(condition);
}

}  // namespace hg
