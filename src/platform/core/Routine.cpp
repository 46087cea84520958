#include "platform/core/Routine.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <new>
#include <vector>

#include "platform/core/internal/EngineImpl.h"

namespace hg {

using Internal = EngineAccess::Internal;

namespace {
// Frames by size class, kept for the life of the process. A class that runs out gets
// a block of as many frames again as it already has (at least kFirstBlockBytes' worth),
// so a level whose routines keep growing in number allocates ever more rarely, and
// one whose routines restart allocates nothing once their sizes have been seen.
constexpr std::size_t kFrameGrain = 64;
constexpr std::size_t kLargestPooledFrame = 4096;
constexpr std::size_t kFirstBlockBytes = 4096;

struct FrameClass {
    std::vector<void*> free;  // room for every frame of the class, so a frame handed back never allocates
    std::size_t frames = 0;   // made so far
};

// Never destroyed: frames handed back during exit still find their class.
FrameClass& ClassOf(std::size_t size) {
    static auto* classes = new std::array<FrameClass, kLargestPooledFrame / kFrameGrain>;
    return (*classes)[(size - 1) / kFrameGrain];
}

std::size_t ClassBytes(std::size_t size) { return ((size - 1) / kFrameGrain + 1) * kFrameGrain; }

bool Pooled(std::size_t size) { return size > 0 && size <= kLargestPooledFrame; }

void Grow(FrameClass& c, std::size_t frameBytes) {
    const std::size_t count = std::max({c.frames, kFirstBlockBytes / frameBytes, std::size_t{1}});
    c.free.reserve(c.frames + count);
    auto* block = static_cast<std::byte*>(::operator new(count * frameBytes));
    for (std::size_t i = count; i-- > 0;) c.free.push_back(block + i * frameBytes);
    c.frames += count;
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    if (!Pooled(size)) return ::operator new(size);
    FrameClass& c = ClassOf(size);
    if (c.free.empty()) Grow(c, ClassBytes(size));
    void* frame = c.free.back();
    c.free.pop_back();
    return frame;
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    if (!Pooled(size)) {
        ::operator delete(frame);
        return;
    }
    ClassOf(size).free.push_back(frame);
}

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

// The live or ending entry of the routine started as `seq`, or null once it is erased.
RoutineEntry* EntryOf(uint64_t seq) {
    auto& routines = Internal::Get().routines;
    auto it = std::lower_bound(routines.begin(), routines.end(), seq,
                               [](const RoutineEntry& r, uint64_t s) { return r.seq < s; });
    return it != routines.end() && it->seq == seq ? &*it : nullptr;
}

void MarkEnded(RoutineEntry& r) {
    r.ended = true;
    Internal::Get().routineSchedule.anyEnded = true;
}

// Frees a finished or ended routine's frame, unless it is on the call stack (then
// the resume that returns to it frees it).
void FreeIfIdle(RoutineEntry& r) {
    if (!r.handle || r.handle.promise().running) return;
    Routine::promise_type* gone = &r.handle.promise();
    Routine::promise_type* child = gone->waitingChild;
    if (gone->waitingParent) gone->waitingParent->waitingChild = nullptr;
    r.handle.destroy();
    r.handle = {};
    // The routine it was waiting on ends with it.
    if (!child) return;
    child->waitingParent = nullptr;
    if (RoutineEntry* c = EntryOf(child->seq)) {
        MarkEnded(*c);
        FreeIfIdle(*c);
    }
}

void Push(std::vector<RoutineTimer>& heap, RoutineTimer timer) {
    heap.push_back(timer);
    std::push_heap(heap.begin(), heap.end(), std::greater<>{});
}

// Lists a routine that has just suspended where the frame's pass will look for it.
void Schedule(RoutineSchedule& s, const RoutineEntry& r) {
    const WaitState& w = r.handle.promise().wait;
    if (w.kind == WaitKind::GameSeconds) {
        Push(s.gameTimers, {w.until, r.seq});
    } else if (w.kind == WaitKind::RealSeconds) {
        Push(s.realTimers, {w.until, r.seq});
    } else if (!s.inPass) {
        s.polled.push_back(r.seq);
    } else {
        (r.seq >= s.firstNew ? s.polledStarted : s.polledNext).push_back(r.seq);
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
    if (h.promise().finished) MarkEnded(r);
    if (r.ended) {
        FreeIfIdle(r);
    } else {
        Schedule(e.routineSchedule, r);
    }
}

// Moves the timers that have come due at `now` into `due`.
void TakeDue(std::vector<RoutineTimer>& heap, double now, std::vector<uint64_t>& due) {
    while (!heap.empty() && now + 1e-9 >= heap.front().until) {
        due.push_back(heap.front().seq);
        std::pop_heap(heap.begin(), heap.end(), std::greater<>{});
        heap.pop_back();
    }
}

// Drops the timers of routines that ended before they came due, once those could
// outnumber the routines.
void DropEndedTimers(std::vector<RoutineTimer>& heap, size_t routineCount) {
    if (heap.size() <= 2 * routineCount + 64) return;
    std::erase_if(heap, [](const RoutineTimer& t) {
        const RoutineEntry* r = EntryOf(t.seq);
        return !r || r->ended || !r->handle;
    });
    std::make_heap(heap.begin(), heap.end(), std::greater<>{});
}
}  // namespace

void Internal::EndRoutine(RoutineEntry& r) {
    if (r.ended) return;
    MarkEnded(r);
    FreeIfIdle(r);
}

void Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    p.finished = true;
    if (p.waitingParent) {
        p.waitingParent->wait.childDone = true;
        p.waitingParent->waitingChild = nullptr;
    }
}

bool Routine::promise_type::ChildAwaiter::await_suspend(Handle parent) {
    Behaviour* owner = parent.promise().owner;
    HG_ASSERT(owner != nullptr);
    Handle h = child.Release();
    BeginWait(parent, WaitKind::Child, 0);
    parent.promise().wait.childDone = false;
    h.promise().waitingParent = &parent.promise();
    parent.promise().waitingChild = &h.promise();
    Routine::promise_type& started = Internal::StartRoutineHandle(*owner, h, nullptr);
    // A child that finished at once lets the parent go on without suspending.
    return !started.finished;
}

Routine::promise_type& Internal::StartRoutineHandle(Behaviour& owner, Routine::Handle h, const std::string* name) {
    auto& e = Get();
    Routine::promise_type& p = h.promise();
    p.owner = &owner;
    p.seq = e.routineSchedule.nextSeq++;
    e.routines.push_back({h, &owner, name, false, p.seq});
    ResumeAt(e.routines.size() - 1);
    return p;
}

void Internal::ResumeRoutines() {
    auto& e = Get();
    RoutineSchedule& s = e.routineSchedule;
    s.due.clear();
    TakeDue(s.gameTimers, e.gameTime, s.due);
    TakeDue(s.realTimers, e.realTime, s.due);
    std::sort(s.due.begin(), s.due.end());
    s.checking.swap(s.polled);
    s.polled.clear();
    s.polledNext.clear();
    s.polledStarted.clear();
    // Routines started during this pass have already run up to their first wait.
    s.inPass = true;
    s.firstNew = s.nextSeq;
    size_t at = 0;  // the routine list is sorted by seq, as both lists are
    size_t nextDue = 0;
    size_t nextChecked = 0;
    while (nextDue < s.due.size() || nextChecked < s.checking.size()) {
        const bool timed = nextChecked == s.checking.size() ||
                           (nextDue < s.due.size() && s.due[nextDue] < s.checking[nextChecked]);
        const uint64_t seq = timed ? s.due[nextDue++] : s.checking[nextChecked++];
        while (at < e.routines.size() && e.routines[at].seq < seq) ++at;
        if (at == e.routines.size() || e.routines[at].seq != seq) continue;
        RoutineEntry& r = e.routines[at];
        if (r.ended || !r.handle) continue;
        const WaitState& w = r.handle.promise().wait;
        if (!WaitEnded(w, e)) {
            if (!timed) {
                s.polledNext.push_back(seq);
            } else {
                Push(w.kind == WaitKind::GameSeconds ? s.gameTimers : s.realTimers, {w.until, seq});
            }
            continue;
        }
        ResumeAt(at);
    }
    s.inPass = false;
    s.polled.swap(s.polledNext);
    s.polled.insert(s.polled.end(), s.polledStarted.begin(), s.polledStarted.end());
    if (s.anyEnded) {
        std::erase_if(e.routines, [](const RoutineEntry& r) { return r.ended && !r.handle; });
        s.anyEnded = false;
    }
    DropEndedTimers(s.gameTimers, e.routines.size());
    DropEndedTimers(s.realTimers, e.routines.size());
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
