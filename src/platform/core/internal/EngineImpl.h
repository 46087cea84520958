#pragma once
// The running engine's state. Private to src/platform/core.
//
// The words the core uses for where an object or component stands:
//   asleep / awake   An asleep object was built by a scene load, a template or a copy and
//                    gets no lifecycle calls yet; waking it (EngineAccess::Wake) gives every
//                    OnCreate in creation order, then every OnEnable. SceneObject::Create
//                    makes objects awake.
//   created          OnCreate has run: once, when the component's object is first awake and
//                    active in the hierarchy, even for a disabled behaviour.
//   live             Created, enabled and active in the hierarchy: OnEnable delivered,
//                    OnDisable not yet.
//   first frame done OnFirstFrame has run, or the type has none to run.
//   started          Live with its first frame done: due for the frame, physics-step and
//                    after-frame hooks.
//   pending removal  A component removed from its object: lookups skip it at once, it is
//                    detached at the end of the frame.
//   being destroyed  An object after a Destroy request: Find and paths skip it, it goes at
//                    the end of the frame (EngineAccess::DestroyNow: at once).
#include <bit>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/EngineAccess.h"
#include "platform/core/Subsystem.h"
#include "platform/core/TypeRegistry.h"

namespace hg {

struct RoutineEntry {
    Routine::Handle handle;
    Behaviour* owner = nullptr;
    const std::string* name = nullptr;  // the registered routine's name; null when started directly
    bool ended = false;
    uint64_t seq = 0;  // start order; the routine list is sorted by it
};

// A routine waiting for a clock to reach `until`.
struct RoutineTimer {
    double until = 0;
    uint64_t seq = 0;
    // The heap keeps the earliest on top.
    friend bool operator>(const RoutineTimer& a, const RoutineTimer& b) { return a.until > b.until; }
};

// Which routines a frame's pass looks at: the timed waits come due by clock, every
// other wait is checked each frame. Routines resume in start order either way.
struct RoutineSchedule {
    uint64_t nextSeq = 1;
    std::vector<RoutineTimer> gameTimers;  // heaps
    std::vector<RoutineTimer> realTimers;
    std::vector<uint64_t> polled;  // ascending
    bool anyEnded = false;         // the routine list holds entries to erase
    // The pass under way: routines it leaves waiting, and routines started during it
    // (from `firstNew` on), each ascending.
    bool inPass = false;
    uint64_t firstNew = 0;
    std::vector<uint64_t> polledNext;
    std::vector<uint64_t> polledStarted;
    std::vector<uint64_t> checking;  // scratch of the pass
    std::vector<uint64_t> due;
};

struct TimedCall {
    Behaviour* owner = nullptr;
    const MethodDesc* method = nullptr;
    double due = 0;
    double repeat = 0;
    uint64_t frame = 0;
    bool ended = false;
};

struct DelayedDestroy {
    ObjectId target;
    double due = 0;
};

struct PendingLoad {
    int index = -1;
    std::shared_ptr<SceneLoad> async;  // null for a synchronous load
    int framesToWait = 0;              // ends of frame to pass before it takes effect
};

// One row of the frame plan: a subsystem class by name and the Phase bits it runs in.
struct FramePlanRow {
    constexpr FramePlanRow(std::string_view subsystem, uint32_t phases) : subsystem(subsystem), phases(phases) {}
    constexpr FramePlanRow(std::string_view subsystem, Phase phase)
        : subsystem(subsystem), phases(static_cast<uint32_t>(phase)) {}
    std::string_view subsystem;
    uint32_t phases;
};
// The frame plan (FrameLoop.cpp): subsystems in launch order, each phase running its
// subsystems in this order.
std::span<const FramePlanRow> FramePlan();
// What is wrong between the registered subsystem classes and a plan: a class the plan
// does not name, a plan row naming a class twice, a class overriding a phase its row
// leaves out or listed for one it does not override. Empty when they agree.
std::vector<std::string> FramePlanProblems(std::span<const SubsystemType> registered,
                                           std::span<const FramePlanRow> plan);

// Lists a pass borrows and gives back, so passes that run again and again (an object
// switched off mid-fight) allocate nothing once the lists have grown. Passes may run
// inside one another (an OnDisable that switches another object off): each borrows its own.
template <class T>
class SpareLists {
public:
    class Lent {
    public:
        explicit Lent(SpareLists& owner) : owner(owner) {
            if (owner.spare.empty()) {
                list = std::make_unique<std::vector<T>>();
            } else {
                list = std::move(owner.spare.back());
                owner.spare.pop_back();
            }
        }
        ~Lent() {
            list->clear();
            owner.spare.push_back(std::move(list));
        }
        Lent(const Lent&) = delete;
        Lent& operator=(const Lent&) = delete;
        std::vector<T>& operator*() { return *list; }
        std::vector<T>* operator->() { return list.get(); }

    private:
        SpareLists& owner;
        std::unique_ptr<std::vector<T>> list;
    };
    Lent Borrow() { return Lent(*this); }

private:
    std::vector<std::unique_ptr<std::vector<T>>> spare;
};

struct Engine::Impl {
    EngineOptions options;
    // Declared before the objects, so they outlast whatever the objects' teardown runs.
    SpareLists<SceneObject*> spareObjectLists;
    SpareLists<Component*> spareComponentLists;
    SpareLists<Behaviour*> spareBehaviourLists;

    std::vector<std::unique_ptr<SceneObject>> objects;  // creation order; null once destroyed
    std::vector<Behaviour*> behaviours;                 // creation order
    // Per hook bit, the behaviours whose type overrides that hook, in creation order:
    // the frame loop and the render and GUI passes walk only these.
    std::vector<Behaviour*> hookLists[kHookCount];
    std::vector<Behaviour*>& Hooked(uint32_t hookBit) { return hookLists[std::countr_zero(hookBit)]; }
    std::vector<Behaviour*> pendingFirstFrame;
    std::vector<ObjectId> destroyQueue;
    std::vector<Component*> removalQueue;
    std::vector<DelayedDestroy> delayedDestroys;
    std::vector<SceneObject*> graveyard;  // destroyed this frame, freed at its end
    uint64_t nextOrder = 1;

    // The clock.
    double gameTime = 0;
    double realTime = 0;
    double physicsAccumulator = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    uint64_t frameCount = 0;
    uint64_t physicsSteps = 0;
    bool inPhysicsStep = false;
    bool inFrame = false;

    std::vector<RoutineEntry> routines;
    RoutineSchedule routineSchedule;
    std::vector<TimedCall> timedCalls;

    int currentScene = -1;
    std::string currentSceneName;
    std::string currentSceneLabel;
    std::unique_ptr<PendingLoad> pendingLoad;
    std::unique_ptr<EngineAccess::SceneSource> sceneSource;

    std::vector<std::unique_ptr<Subsystem>> subsystems;  // launch order
    std::vector<const void*> subsystemKeys;               // beside `subsystems`
    // Per phase, the subsystems taking part, in plan order.
    std::vector<Subsystem*> phaseLists[kPhaseCount];
    std::vector<Subsystem*>& InPhase(Phase phase) {
        return phaseLists[std::countr_zero(static_cast<uint32_t>(phase))];
    }
    struct Service {
        const void* key;
        void* value;
        std::unique_ptr<ServiceHolder> holder;
    };
    std::vector<Service> services;  // made on first use
    bool quitRequested = false;
    bool paused = false;
    bool shutDown = false;
};

// Internal operations shared by the core's .cpp files.
struct EngineAccess::Internal {
    static Engine::Impl& Get();
    static void Register(SceneObject& object);
    static void EndRoutinesAndCallsOf(const std::vector<Behaviour*>& owners);
    static void ResumeRoutines();
    static void RunTimedCalls();
    static void RunDelayedDestroys();
    static void RunFirstFrames();
    static void ProcessDestroyQueue();
    static void DestroyTree(SceneObject& root);
    static void FlushGraveyard();
    static void PerformPendingLoad();
    static Result<void> LoadScene(int index);
    static void MakeLive(Component& c);
    static void MakeDark(Component& c);
    static void SetActiveInHierarchyRecursive(SceneObject& o, bool parentActive, std::vector<SceneObject*>& changed);
    // Wakes `objects` in creation order (it is sorted in place).
    static void WakeObjects(std::vector<SceneObject*>& objects);
    // After `o`'s active flag or parent changed: wakes or silences what changed below it.
    static void RefreshHierarchy(SceneObject& o);
    static Routine::promise_type& StartRoutineHandle(Behaviour& owner, Routine::Handle h, const std::string* name);
    static void EndRoutine(RoutineEntry& r);
    static void Unlist(Behaviour* b);
    static Component& Attach(SceneObject& owner, std::unique_ptr<Component> component, const TypeDesc& type,
                             uint32_t hookMask);
};

}  // namespace hg
