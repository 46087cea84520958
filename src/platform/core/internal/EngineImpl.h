#pragma once
// The running engine's state. Private to src/platform/core.
#include <bit>
#include <memory>
#include <string>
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

struct Engine::Impl {
    EngineOptions options;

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
    std::vector<TimedCall> timedCalls;

    int currentScene = -1;
    std::string currentSceneName;
    std::unique_ptr<PendingLoad> pendingLoad;
    std::unique_ptr<EngineAccess::SceneSource> sceneSource;

    std::vector<std::unique_ptr<Subsystem>> subsystems;
    std::vector<Subsystem*> subsystemList;  // the same, as handed out by Engine::Subsystems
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
    static void WakeObjects(std::vector<SceneObject*> objects);
    // After `o`'s active flag or parent changed: wakes or silences what changed below it.
    static void RefreshHierarchy(SceneObject& o);
    static Routine::promise_type& StartRoutineHandle(Behaviour& owner, Routine::Handle h, const std::string* name);
    static void EndRoutine(RoutineEntry& r);
    static void Unlist(Behaviour* b);
    static Component& Attach(SceneObject& owner, std::unique_ptr<Component> component, const TypeDesc& type,
                             uint32_t hookMask);
};

}  // namespace hg
